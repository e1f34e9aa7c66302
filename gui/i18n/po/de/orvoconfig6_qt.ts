<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>OrvoConfig</name>
    <message>
        <source>Please contact your system administrator.</source>
        <translation>Bitte wenden Sie sich an Ihren Systemadministrator.</translation>
    </message>
</context>
<context>
    <name>OrvoConfigIniBackend</name>
    <message>
        <source>Configuration file &quot;%1&quot; not writable.
</source>
        <translation>Die Konfigurationsdatei „%1“ ist nicht schreibbar.
</translation>
    </message>
</context>
<context>
    <name>OrvoEMailSettings</name>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
</context>
</TS>
