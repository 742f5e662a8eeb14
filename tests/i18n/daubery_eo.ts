<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="eo">
<context>
    <name>daubery::TFormNewImage</name>
    <message>
        <source>New Image Color Depth, Background Color, File Type and Dimensions</source>
        <translation>Nova bildo: kolorprofundo, fona koloro, dosiertipo kaj grandeco</translation>
    </message>
    <message>
        <source>Color Depth</source>
        <translation>Kolorprofundo</translation>
    </message>
</context>
<context>
    <name>daubery::TForm1</name>
    <message>
        <source>Pasted Image</source>
        <translation>Algluita bildo</translation>
    </message>
    <message>
        <source>Layers: %1</source>
        <translation>Tavoloj: %1</translation>
    </message>
</context>
<context>
    <name>daubery::RibbonLayout</name>
    <message>
        <source>Layers</source>
        <translation>Tavoloj</translation>
    </message>
    <message>
        <source>Open layer file</source>
        <translation>Malfermi tavolan dosieron</translation>
    </message>
</context>
<context>
    <name>daubery::CommandLine</name>
    <message>
        <source>unknown option &quot;%1&quot;</source>
        <translation>nekonata opcio &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>cli::TCli</name>
    <message>
        <source>unknown command &quot;%1&quot;</source>
        <translation>nekonata komando &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>daubery::NamedColors</name>
    <message>
        <source>Alice Blue</source>
        <translation>Alica bluo</translation>
    </message>
</context>
<context>
    <name>daubery::PaletteHintText</name>
    <message>
        <source>Name: %1</source>
        <translation>Nomo: %1</translation>
    </message>
</context>
<context>
    <name>daubery::Palettes</name>
    <message>
        <source>Gray</source>
        <translation>Griza</translation>
    </message>
    <message>
        <source>Gray Palette- </source>
        <translation>Griza paletro- </translation>
    </message>
</context>
</TS>
