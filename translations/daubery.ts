<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>daubery::TFormNewImage</name>
    <message>
        <location filename="../src/dialogs/NewImage.cpp" line="+147"/>
        <source>New Image Color Depth, Background Color, File Type and Dimensions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Color Depth</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Dimensions</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
