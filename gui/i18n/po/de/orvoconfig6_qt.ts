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
<context>
    <name>OrvoStandardActions</name>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>Create new document</source>
        <translation>Neues Dokument erstellen</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>&amp;Öffnen …</translation>
    </message>
    <message>
        <source>Open an existing document</source>
        <translation>Ein vorhandenes Dokument öffnen</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>Open a document which was recently opened</source>
        <translation>Ein kürzlich geöffnetes Dokument öffnen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save document</source>
        <translation>Dokument speichern</translation>
    </message>
    <message>
        <source>Save &amp;As…</source>
        <translation>Speichern &amp;unter …</translation>
    </message>
    <message>
        <source>Save document under a new name</source>
        <translation>Dokument unter einem neuen Namen speichern</translation>
    </message>
    <message>
        <source>Re&amp;vert</source>
        <translation>Zu&amp;rücksetzen</translation>
    </message>
    <message>
        <source>Revert unsaved changes made to document</source>
        <translation>Nicht gespeicherte Änderungen am Dokument verwerfen</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>Close document</source>
        <translation>Dokument schließen</translation>
    </message>
    <message>
        <source>&amp;Print…</source>
        <translation>&amp;Drucken …</translation>
    </message>
    <message>
        <source>Print document</source>
        <translation>Dokument drucken</translation>
    </message>
    <message>
        <source>Print Previe&amp;w</source>
        <translation>Druck&amp;vorschau</translation>
    </message>
    <message>
        <source>Show a print preview of document</source>
        <translation>Druckvorschau des Dokuments anzeigen</translation>
    </message>
    <message>
        <source>&amp;Mail…</source>
        <translation>Per E-&amp;Mail versenden …</translation>
    </message>
    <message>
        <source>Send document by mail</source>
        <translation>Dokument per E-Mail versenden</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Quit application</source>
        <translation>Anwendung beenden</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>Undo last action</source>
        <translation>Letzte Aktion rückgängig machen</translation>
    </message>
    <message>
        <source>Re&amp;do</source>
        <translation>Wieder&amp;herstellen</translation>
    </message>
    <message>
        <source>Redo last undone action</source>
        <translation>Zuletzt rückgängig gemachte Aktion wiederherstellen</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>A&amp;usschneiden</translation>
    </message>
    <message>
        <source>Cut selection to clipboard</source>
        <translation>Auswahl ausschneiden und in die Zwischenablage verschieben</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Copy selection to clipboard</source>
        <translation>Auswahl in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>E&amp;infügen</translation>
    </message>
    <message>
        <source>Paste clipboard content</source>
        <translation>Inhalt der Zwischenablage einfügen</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>&amp;Leeren</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>&amp;Alles auswählen</translation>
    </message>
    <message>
        <source>Dese&amp;lect</source>
        <translation>Auswahl auf&amp;heben</translation>
    </message>
    <message>
        <source>&amp;Find…</source>
        <translation>&amp;Suchen …</translation>
    </message>
    <message>
        <source>Find &amp;Next</source>
        <translation>&amp;Weitersuchen</translation>
    </message>
    <message>
        <source>Find Pre&amp;vious</source>
        <translation>Rück&amp;wärts suchen</translation>
    </message>
    <message>
        <source>&amp;Replace…</source>
        <translation>&amp;Ersetzen …</translation>
    </message>
    <message>
        <source>Zoom to &amp;Actual Size</source>
        <translation>&amp;Originalgröße</translation>
    </message>
    <message>
        <source>View document at its actual size</source>
        <translation>Dokument in Originalgröße anzeigen</translation>
    </message>
    <message>
        <source>&amp;Fit to Page</source>
        <translation>An &amp;Seite anpassen</translation>
    </message>
    <message>
        <source>Zoom to fit page in window</source>
        <translation>Seite in das Fenster einpassen</translation>
    </message>
    <message>
        <source>Fit to Page &amp;Width</source>
        <translation>An Seiten&amp;breite anpassen</translation>
    </message>
    <message>
        <source>Zoom to fit page width in window</source>
        <translation>Seitenbreite in das Fenster einpassen</translation>
    </message>
    <message>
        <source>Fit to Page &amp;Height</source>
        <translation>An Seiten&amp;höhe anpassen</translation>
    </message>
    <message>
        <source>Zoom to fit page height in window</source>
        <translation>Seitenhöhe in das Fenster einpassen</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>Ver&amp;größern</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>Ver&amp;kleinern</translation>
    </message>
    <message>
        <source>&amp;Zoom…</source>
        <translation>&amp;Zoom …</translation>
    </message>
    <message>
        <source>Select zoom level</source>
        <translation>Zoomstufe auswählen</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Aktualisieren</translation>
    </message>
    <message>
        <source>Refresh document</source>
        <translation>Dokument aktualisieren</translation>
    </message>
    <message>
        <source>&amp;Up</source>
        <translation>&amp;Nach oben</translation>
    </message>
    <message>
        <source>Go up</source>
        <translation>Eine Ebene nach oben</translation>
    </message>
    <message>
        <source>&amp;Previous Page</source>
        <translation>&amp;Vorherige Seite</translation>
    </message>
    <message>
        <source>Go to previous page</source>
        <translation>Zur vorherigen Seite</translation>
    </message>
    <message>
        <source>&amp;Next Page</source>
        <translation>&amp;Nächste Seite</translation>
    </message>
    <message>
        <source>Go to next page</source>
        <translation>Zur nächsten Seite</translation>
    </message>
    <message>
        <source>&amp;Go To…</source>
        <translation>&amp;Gehe zu …</translation>
    </message>
    <message>
        <source>&amp;Go to Page…</source>
        <translation>Gehe zu &amp;Seite …</translation>
    </message>
    <message>
        <source>&amp;Go to Line…</source>
        <translation>Gehe zu &amp;Zeile …</translation>
    </message>
    <message>
        <source>&amp;First Page</source>
        <translation>&amp;Erste Seite</translation>
    </message>
    <message>
        <source>Go to first page</source>
        <translation>Zur ersten Seite</translation>
    </message>
    <message>
        <source>&amp;Last Page</source>
        <translation>&amp;Letzte Seite</translation>
    </message>
    <message>
        <source>Go to last page</source>
        <translation>Zur letzten Seite</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <source>Go back in document</source>
        <translation>Im Dokument zurückgehen</translation>
    </message>
    <message>
        <source>&amp;Forward</source>
        <translation>&amp;Vorwärts</translation>
    </message>
    <message>
        <source>Go forward in document</source>
        <translation>Im Dokument vorwärtsgehen</translation>
    </message>
    <message>
        <source>&amp;Add Bookmark</source>
        <translation>Lesezeichen &amp;hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Edit Bookmarks…</source>
        <translation>Lesezeichen &amp;bearbeiten …</translation>
    </message>
    <message>
        <source>&amp;Spelling…</source>
        <translation>&amp;Rechtschreibung …</translation>
    </message>
    <message>
        <source>Check spelling in document</source>
        <translation>Rechtschreibung im Dokument prüfen</translation>
    </message>
    <message>
        <source>Show &amp;Menubar</source>
        <translation>&amp;Menüleiste anzeigen</translation>
    </message>
    <message>
        <source>Show or hide menubar</source>
        <translation>Menüleiste ein- oder ausblenden</translation>
    </message>
    <message>
        <source>Show &amp;Toolbar</source>
        <translation>&amp;Werkzeugleiste anzeigen</translation>
    </message>
    <message>
        <source>Show or hide toolbar</source>
        <translation>Werkzeugleiste ein- oder ausblenden</translation>
    </message>
    <message>
        <source>Show St&amp;atusbar</source>
        <translation>&amp;Statusleiste anzeigen</translation>
    </message>
    <message>
        <source>Show or hide statusbar</source>
        <translation>Statusleiste ein- oder ausblenden</translation>
    </message>
    <message>
        <source>F&amp;ull Screen Mode</source>
        <translation>&amp;Vollbildmodus</translation>
    </message>
    <message>
        <source>Configure Keyboard S&amp;hortcuts…</source>
        <translation>&amp;Tastaturkurzbefehle einrichten …</translation>
    </message>
    <message>
        <source>&amp;Configure %1…</source>
        <translation>%1 &amp;einrichten …</translation>
    </message>
    <message>
        <source>Configure Tool&amp;bars…</source>
        <translation>&amp;Werkzeugleisten einrichten …</translation>
    </message>
    <message>
        <source>Configure &amp;Notifications…</source>
        <translation>&amp;Benachrichtigungen einrichten …</translation>
    </message>
    <message>
        <source>%1 &amp;Handbook</source>
        <translation>&amp;Handbuch zu %1</translation>
    </message>
    <message>
        <source>What&apos;s &amp;This?</source>
        <translation>&amp;Was ist das?</translation>
    </message>
    <message>
        <source>&amp;Report Bug…</source>
        <translation>&amp;Fehler melden …</translation>
    </message>
    <message>
        <source>Configure &amp;Language…</source>
        <translation>&amp;Sprache einrichten …</translation>
    </message>
    <message>
        <source>&amp;About %1</source>
        <translation>Ü&amp;ber %1</translation>
    </message>
    <message>
        <source>About &amp;ORVO</source>
        <translation>Über &amp;ORVO</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>&amp;Rename…</source>
        <translation>&amp;Umbenennen …</translation>
    </message>
    <message>
        <source>&amp;Move to Trash</source>
        <translation>In den &amp;Papierkorb werfen</translation>
    </message>
    <message>
        <source>&amp;Donate</source>
        <translation>&amp;Spenden</translation>
    </message>
    <message>
        <source>Open &amp;Menu</source>
        <translation>&amp;Menü öffnen</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <comment>go back</comment>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <source>&amp;Forward</source>
        <comment>go forward</comment>
        <translation>&amp;Vorwärts</translation>
    </message>
    <message>
        <source>&amp;Home</source>
        <comment>home page</comment>
        <translation>&amp;Startseite</translation>
    </message>
</context>
<context>
    <name>OrvoStandardShortcut</name>
    <message>
        <source>Open</source>
        <comment>@action</comment>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>New</source>
        <comment>@action</comment>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Close</source>
        <comment>@action</comment>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Save</source>
        <comment>@action</comment>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Print</source>
        <comment>@action</comment>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Quit</source>
        <comment>@action</comment>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Undo</source>
        <comment>@action</comment>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <comment>@action</comment>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Cut</source>
        <comment>@action</comment>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>Copy</source>
        <comment>@action</comment>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Paste</source>
        <comment>@action</comment>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Paste Selection</source>
        <comment>@action</comment>
        <translation>Auswahl einfügen</translation>
    </message>
    <message>
        <source>Select All</source>
        <comment>@action</comment>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Deselect</source>
        <comment>@action</comment>
        <translation>Auswahl aufheben</translation>
    </message>
    <message>
        <source>Delete Word Backwards</source>
        <comment>@action</comment>
        <translation>Wort rückwärts löschen</translation>
    </message>
    <message>
        <source>Delete Word Forward</source>
        <comment>@action</comment>
        <translation>Wort vorwärts löschen</translation>
    </message>
    <message>
        <source>Find</source>
        <comment>@action</comment>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Find Next</source>
        <comment>@action</comment>
        <translation>Weitersuchen</translation>
    </message>
    <message>
        <source>Find Prev</source>
        <comment>@action</comment>
        <translation>Rückwärts suchen</translation>
    </message>
    <message>
        <source>Replace</source>
        <comment>@action</comment>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Home</source>
        <comment>@action Go to main page</comment>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>Begin</source>
        <comment>@action Beginning of document</comment>
        <translation>Dokumentanfang</translation>
    </message>
    <message>
        <source>End</source>
        <comment>@action End of document</comment>
        <translation>Dokumentende</translation>
    </message>
    <message>
        <source>Prior</source>
        <comment>@action</comment>
        <translation>Vorherige Seite</translation>
    </message>
    <message>
        <source>Next</source>
        <comment>@action Opposite to Prior</comment>
        <translation>Nächste Seite</translation>
    </message>
    <message>
        <source>Up</source>
        <comment>@action</comment>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Back</source>
        <comment>@action</comment>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Forward</source>
        <comment>@action</comment>
        <translation>Vorwärts</translation>
    </message>
    <message>
        <source>Reload</source>
        <comment>@action</comment>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Beginning of Line</source>
        <comment>@action</comment>
        <translation>Zeilenanfang</translation>
    </message>
    <message>
        <source>End of Line</source>
        <comment>@action</comment>
        <translation>Zeilenende</translation>
    </message>
    <message>
        <source>Go to Line</source>
        <comment>@action</comment>
        <translation>Gehe zu Zeile</translation>
    </message>
    <message>
        <source>Backward Word</source>
        <comment>@action</comment>
        <translation>Ein Wort zurück</translation>
    </message>
    <message>
        <source>Forward Word</source>
        <comment>@action</comment>
        <translation>Ein Wort vorwärts</translation>
    </message>
    <message>
        <source>Add Bookmark</source>
        <comment>@action</comment>
        <translation>Lesezeichen hinzufügen</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <comment>@action</comment>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <comment>@action</comment>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Full Screen Mode</source>
        <comment>@action</comment>
        <translation>Vollbildmodus</translation>
    </message>
    <message>
        <source>Show Menu Bar</source>
        <comment>@action</comment>
        <translation>Menüleiste anzeigen</translation>
    </message>
    <message>
        <source>Activate Next Tab</source>
        <comment>@action</comment>
        <translation>Nächsten Reiter aktivieren</translation>
    </message>
    <message>
        <source>Activate Previous Tab</source>
        <comment>@action</comment>
        <translation>Vorherigen Reiter aktivieren</translation>
    </message>
    <message>
        <source>Help</source>
        <comment>@action</comment>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>What&apos;s This</source>
        <comment>@action</comment>
        <translation>Was ist das?</translation>
    </message>
    <message>
        <source>Text Completion</source>
        <comment>@action</comment>
        <translation>Textvervollständigung</translation>
    </message>
    <message>
        <source>Previous Completion Match</source>
        <comment>@action</comment>
        <translation>Vorheriger Vervollständigungsvorschlag</translation>
    </message>
    <message>
        <source>Next Completion Match</source>
        <comment>@action</comment>
        <translation>Nächster Vervollständigungsvorschlag</translation>
    </message>
    <message>
        <source>Substring Completion</source>
        <comment>@action</comment>
        <translation>Vervollständigung von Teilzeichenketten</translation>
    </message>
    <message>
        <source>Previous Item in List</source>
        <comment>@action</comment>
        <translation>Vorheriger Eintrag in der Liste</translation>
    </message>
    <message>
        <source>Next Item in List</source>
        <comment>@action</comment>
        <translation>Nächster Eintrag in der Liste</translation>
    </message>
    <message>
        <source>Open Recent</source>
        <comment>@action</comment>
        <translation>Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>Save As</source>
        <comment>@action</comment>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Revert</source>
        <comment>@action</comment>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Print Preview</source>
        <comment>@action</comment>
        <translation>Druckvorschau</translation>
    </message>
    <message>
        <source>Mail</source>
        <comment>@action</comment>
        <translation>Per E-Mail versenden</translation>
    </message>
    <message>
        <source>Clear</source>
        <comment>@action</comment>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Zoom to Actual Size</source>
        <comment>@action</comment>
        <translation>Originalgröße</translation>
    </message>
    <message>
        <source>Fit To Page</source>
        <comment>@action</comment>
        <translation>An Seite anpassen</translation>
    </message>
    <message>
        <source>Fit To Width</source>
        <comment>@action</comment>
        <translation>An Seitenbreite anpassen</translation>
    </message>
    <message>
        <source>Fit To Height</source>
        <comment>@action</comment>
        <translation>An Seitenhöhe anpassen</translation>
    </message>
    <message>
        <source>Zoom</source>
        <comment>@action</comment>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Goto</source>
        <comment>@action</comment>
        <translation>Gehe zu</translation>
    </message>
    <message>
        <source>Goto Page</source>
        <comment>@action</comment>
        <translation>Gehe zu Seite</translation>
    </message>
    <message>
        <source>Document Back</source>
        <comment>@action</comment>
        <translation>Im Dokument zurück</translation>
    </message>
    <message>
        <source>Document Forward</source>
        <comment>@action</comment>
        <translation>Im Dokument vorwärts</translation>
    </message>
    <message>
        <source>Edit Bookmarks</source>
        <comment>@action</comment>
        <translation>Lesezeichen bearbeiten</translation>
    </message>
    <message>
        <source>Spelling</source>
        <comment>@action</comment>
        <translation>Rechtschreibung</translation>
    </message>
    <message>
        <source>Show Toolbar</source>
        <comment>@action</comment>
        <translation>Werkzeugleiste anzeigen</translation>
    </message>
    <message>
        <source>Show Statusbar</source>
        <comment>@action</comment>
        <translation>Statusleiste anzeigen</translation>
    </message>
    <message>
        <source>Key Bindings</source>
        <comment>@action</comment>
        <translation>Tastaturkurzbefehle</translation>
    </message>
    <message>
        <source>Configure Application</source>
        <comment>@action</comment>
        <translation>Anwendung einrichten</translation>
    </message>
    <message>
        <source>Configure Toolbars</source>
        <comment>@action</comment>
        <translation>Werkzeugleisten einrichten</translation>
    </message>
    <message>
        <source>Configure Notifications</source>
        <comment>@action</comment>
        <translation>Benachrichtigungen einrichten</translation>
    </message>
    <message>
        <source>Report Bug</source>
        <comment>@action</comment>
        <translation>Fehler melden</translation>
    </message>
    <message>
        <source>Configure Language…</source>
        <comment>@action</comment>
        <translation>Sprache einrichten …</translation>
    </message>
    <message>
        <source>About Application</source>
        <comment>@action</comment>
        <translation>Über die Anwendung</translation>
    </message>
    <message>
        <source>About ORVO</source>
        <comment>@action</comment>
        <translation>Über ORVO</translation>
    </message>
    <message>
        <source>Delete</source>
        <comment>@action</comment>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Rename</source>
        <comment>@action</comment>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <comment>@action</comment>
        <translation>In den Papierkorb werfen</translation>
    </message>
    <message>
        <source>Donate</source>
        <comment>@action</comment>
        <translation>Spenden</translation>
    </message>
    <message>
        <source>Show/Hide Hidden Files</source>
        <comment>@action</comment>
        <translation>Versteckte Dateien anzeigen/ausblenden</translation>
    </message>
    <message>
        <source>Create Folder</source>
        <comment>@action</comment>
        <translation>Ordner erstellen</translation>
    </message>
    <message>
        <source>Open Main Menu</source>
        <comment>@action referring to the menu bar or a hamburger menu</comment>
        <translation>Hauptmenü öffnen</translation>
    </message>
    <message>
        <source>Open Context Menu</source>
        <comment>@action</comment>
        <translation>Kontextmenü öffnen</translation>
    </message>
</context>
</TS>
