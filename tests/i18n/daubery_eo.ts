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
</TS>
