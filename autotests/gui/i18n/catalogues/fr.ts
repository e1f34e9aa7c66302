<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>OrvoTranslationTest</name>
    <message>
        <source>catalogue</source>
        <translation>fr</translation>
    </message>
</context>
</TS>
