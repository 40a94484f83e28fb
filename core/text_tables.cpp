// Texts in French, English, German, Spanish and Italian, in that order (LANGUE_*).
// Written as CP1252 byte escapes so that the source stays ASCII.
#include "core/text_tables.h"

// Menu titles of the menu bar
const TexteTraduit barre_fichier = {"__Fichier", "__File", "__Datei", "__Fichero", "__File"};
// Each initializer lists the five translations in language order, so barre_parametre[langue] with
// langue at the English index yields "__Setup". An initializer with more strings than NB_LANGUES
// does not compile, while one with fewer leaves the pointers of the missing languages null.
const TexteTraduit barre_parametre = {"__Param\xE8tre", "__Setup", "__Setup", "__Parametrizado", "__Parametro"};
// "\xF3n" needs no split, because n is not a hexadecimal digit and so ends the escape by itself.
const TexteTraduit barre_edition = {"__Edition", "__Edit", "__Bearbeiten", "__Edici\xF3n", "__Modifica"};
const TexteTraduit barre_options = {"__Options", "__Options", "__Optionen", "__Optiones", "__Opzioni"};
const TexteTraduit barre_affichag = {"__Affichage", "__Display", "__Anzeige", "__Visualizaci\xF3n", "__Visualizza"};
// The mnemonic marker need not lead the text: in the French title it comes before the third
// letter, so n is the key, while the other four languages mark their first letter.
const TexteTraduit barre_fenetre = {"Fe__n\xEAtre", "__Window", "__Fenster", "__Ventana", "__Finestra"};

// Menu items
const TexteTraduit item_nouveau = {"__Nouveau", "__New", "__Neu", "__Nuevo", "__Nuovo"};
// In the German text the marker follows the leading escaped byte, so f, not the first character,
// becomes the mnemonic.
const TexteTraduit item_ouvrir = {"__Ouvrir ...", "__Open ...", "\xD6__ffnen ...", "__Abrir ...", "__Apri ..."};
// The English, German and Italian labels move the marker off the first letter: "S__ave" makes a
// the key and "Speic__hern" makes h. The trailing comma after the last string is allowed in an
// initializer.
const TexteTraduit item_enregist = {
    "__Enregistrer ...",
    "S__ave ...",
    "Speic__hern ...",
    "__Guardar ...",
    "Sa__lva ...",
};
// Only the Italian text moves the marker, to the v of "A__vvio".
const TexteTraduit item_lancer = {"__Lancer", "__Run", "__Starten", "__Lanzar", "A__vvio"};
const TexteTraduit item_stop = {"__Stop", "__Stop", "S__toppen", "__Stop", "__Stop"};
const TexteTraduit item_Importer = {
    "__Importer le datalog",
    "__Import the datalog",
    "Datalog __importieren",
    "__Importar el datalog",
    "__Importa il datalog",
};
// A hexadecimal escape runs on through every hex digit after it, so "\xE9es" would be read as one
// oversized escape. Closing the literal after "\xE9" and letting the compiler join it to "es" ends
// the escape at two digits. These texts carry no "__", so they get no mnemonic.
const TexteTraduit item_Mespgm = {
    "Mesures programm\xE9" "es",
    "Programmed measurements",
    "Programmierte Messungen",
    "Medidas programadas",
    "Misure programmate",
};
// Like item_Mespgm, this item has no "__" in any language and so no mnemonic.
const TexteTraduit item_Mesman = {
    "Mesures manuelles",
    "Manual measurements",
    "Manuelle Messungen",
    "Medidas manuales",
    "Misure manuali",
};
// Each language marks a different position: "Prin__t" and "S__tampa" mark t, "Im__primir" marks p.
const TexteTraduit item_imprimer = {
    "__Imprimer ...",
    "Prin__t ...",
    "__Drucken ...",
    "Im__primir ...",
    "S__tampa ...",
};
const TexteTraduit item_quitter = {"__Quitter", "E__xit", "__Beenden", "Sali__r", "__Esci"};
// No split is needed in the German text, since r and t, which follow the escapes, are not hex
// digits.
const TexteTraduit item_ConnexChp = {
    "Connexion champm\xE8tre",
    "Field meter connection",
    "Verbindung zum Feldst\xE4rkemessger\xE4t",
    "Conexi\xF3n con el medidor de campo",
    "Connessione al misuratore di campo",
};
const TexteTraduit item_MemPGM = {
    "M\xE9moire programme",
    "Programme memory ",
    "Programmspeicher",
    "Memoria de programa",
    "Memoria programma",
};
// The split after "\xE9" is needed because the e of "el" is a hex digit.
const TexteTraduit item_CourbeTps = {
    "Courbe temps r\xE9" "el",
    "Real-time curve",
    "Echtzeit-Kurve",
    "Curva tiempo real",
    "Curva tempo reale",
};
// Every language marks its second letter here.
const TexteTraduit item_alarme = {"A__larme ...", "A__larm ...", "A__larm ...", "A__larma ...", "A__llarme ..."};
const TexteTraduit item_copgra = {
    "__Copier Fen\xEAtre",
    "__Copy Window",
    "Fenster __kopieren",
    "__Copiar ventana",
    "__Copia finestra",
};
const TexteTraduit item_rengra = {
    "__Renommer Fen\xEAtre",
    "__Rename Window",
    "Fenster __umbenennen",
    "__Renombrar ventana",
    "__Rinomina finestra",
};
const TexteTraduit item_langue = {"__Langue", "__Language", "__Sprache", "__Idioma", "__Lingua"};
const TexteTraduit item_enregist2 = {
    "__Enregistrer la configuration en quittant",
    "__Save settings on exit",
    "Einstellungen beim Beenden speic__hern",
    "__Guardar la configuraci\xF3n al salir",
    "__Salva la configurazione in uscita",
};
// The German text is split because the c after "\xE4" is a hex digit.
const TexteTraduit item_sessionplus = {
    "Session Suivante",
    "Next Session",
    "N\xE4" "chste Sitzung",
    "Sesi\xF3n siguiente",
    "Sessione successiva",
};
// The French text needs two splits, since both the c and the d that follow an escape are hex
// digits.
const TexteTraduit item_sessionmoins = {
    "Session Pr\xE9" "c\xE9" "dente",
    "Previous Session",
    "Vorherige Sitzung",
    "Sesi\xF3n anterior",
    "Sessione precedente",
};
// In French the marker follows the escaped byte, making t the key. The Spanish text is split
// before "cula" because c is a hex digit.
const TexteTraduit item_reticule = {"R\xE9__ticule", "__Graticule", "__Gitter", "__Ret\xED" "cula", "__Griglia"};
const TexteTraduit item_curseur = {
    "__Curseurs d'\xE9" "cart",
    "__Variation cursors",
    "__Differenzcursor",
    "__Cursores de variaci\xF3n",
    "__Cursori di variazione",
};
const TexteTraduit item_legende = {"__L\xE9gende", "__Legend", "__Legende", "__Leyenda", "__Legenda"};
const TexteTraduit item_couleur = {"C__ouleurs ...", "__Colors ...", "__Farben ...", "C__olores ...", "C__olori ..."};
// Two escapes written back to back need no separation, since the backslash ends the first. The e
// after "\xDF" is a hex digit, however, so the literal is closed there.
const TexteTraduit item_zoomplus = {
    "Zoom A__vant",
    "Zoom __In",
    "__Vergr\xF6\xDF" "ern",
    "Zoom A__delante",
    "Zoom __avanti",
};
const TexteTraduit item_zoommoins = {
    "Zoom A__rri\xE8re",
    "Zoom __Out",
    "Ver__kleinern",
    "Zoom A__tr\xE1s",
    "Zoom __indietro",
};
// As in item_ouvrir, the German marker follows the leading escaped byte, so b is the mnemonic.
const TexteTraduit item_cascade = {"__Cascade", "__Cascade", "\xDC__berlappend", "__Cascada", "__Cascata"};
// The q after "\xEF" is not a hex digit, so the French text stays in one piece.
const TexteTraduit item_mosaique = {"__Mosa\xEFque", "__Tile", "__Nebeneinander", "__Mosaico", "__Affianca"};
const TexteTraduit item_contenu = {"__Sommaire", "__Contents", "__Inhalt", "__Contenido", "__Sommario"};
const TexteTraduit item_index = {
    "__Aide sur ...",
    "__Search for Help on ...",
    "__Hilfe durchsuchen ...",
    "__Buscar ayuda sobre ...",
    "__Cerca nella guida ...",
};
// The product name stays unchanged in all five texts; only the words around it are translated.
const TexteTraduit item_aproposd = {
    "A __propos de ZEPHIRAK ...",
    "__About ZEPHIRAK ...",
    "\xDC__ber ZEPHIRAK ...",
    "__Acerca de ZEPHIRAK ...",
    "__Informazioni su ZEPHIRAK ...",
};

// Toolbar descriptions
const TexteTraduit ouvrir = {"Ouvrir", "Open", "\xD6" "ffnen", "Abrir", "Apri"};
// These texts have neither the "__" nor the trailing " ..." of the menu items. Within each
// language the sixteen toolbar texts, ouvrir through aide, all differ from each other, so a button
// found again by its text is found without ambiguity. A changed translation has to keep that.
const TexteTraduit enregist = {"Enregistrer", "Save", "Speichern", "Guardar", "Salva"};
const TexteTraduit lance = {"Lancer", "Run", "Starten", "Lanzar", "Avvio"};
const TexteTraduit stop = {"Stop", "Stop", "Stoppen", "Stop", "Stop"};
const TexteTraduit imprimer = {"Imprimer", "Print", "Drucken", "Imprimir", "Stampa"};
const TexteTraduit inserer = {
    "Ins\xE9rer vers feuille EXCEL",
    "Insert to EXCEL sheet",
    "In EXCEL-Tabelle einf\xFCgen",
    "Insertar en hoja EXCEL",
    "Inserisci nel foglio EXCEL",
};
const TexteTraduit reticule = {"R\xE9ticule", "Graticule", "Gitter", "Ret\xED" "cula", "Griglia"};
const TexteTraduit curseur = {
    "Curseurs d'\xE9" "cart",
    "Variation cursors",
    "Differenzcursor",
    "Cursores de variaci\xF3n",
    "Cursori di variazione",
};
const TexteTraduit legende = {"L\xE9gende", "Legend", "Legende", "Leyenda", "Legenda"};
// Italian uses "Zoom -" and "Zoom +" here, unlike item_zoommoins and item_zoomplus, yet the two
// texts still differ.
const TexteTraduit zoommoins = {"Zoom Arri\xE8re", "Zoom Out", "Verkleinern", "Zoom Atr\xE1s", "Zoom -"};
// The German text is split before "ern" for the same hex-digit reason as item_zoomplus.
const TexteTraduit zoomplus = {"Zoom Avant", "Zoom In", "Vergr\xF6\xDF" "ern", "Zoom Adelante", "Zoom +"};
const TexteTraduit sessionmoins = {
    "Session pr\xE9" "c\xE9" "dente",
    "Previous Session",
    "Vorherige Sitzung",
    "Sesi\xF3n anterior",
    "Sessione precedente",
};
const TexteTraduit sessionplus = {
    "Session suivante",
    "Next Session",
    "N\xE4" "chste Sitzung",
    "Sesi\xF3n siguiente",
    "Sessione successiva",
};
// The German text is split because b is a hex digit.
const TexteTraduit cascade = {"Cascade", "Cascade", "\xDC" "berlappend", "Cascada", "Cascata"};
const TexteTraduit mosaique = {"Mosa\xEFque", "Tile", "Nebeneinander", "Mosaico", "Affianca"};
const TexteTraduit aide = {"Aide", "Help", "Hilfe", "Ayuda", "Guida"};

// Dialog titles, labels and fixed texts
const TexteTraduit couleur = {"Couleurs", "Colors", "Farben", "Colores", "Colori"};
const TexteTraduit annuler = {"__Annuler", "__Cancel", "__Abbrechen", "__Cancelar", "__Annulla"};
// The French text is split because f is a hex digit.
const TexteTraduit defaut = {"__D\xE9" "faut", "__Default", "__Standard", "__Predeterminado", "__Predefinito"};
// lancer matches item_lancer in four languages; only Italian differs, with "__Avvia" against
// "A__vvio", and so does its mnemonic.
const TexteTraduit lancer = {"__Lancer", "__Run", "__Starten", "__Lanzar", "__Avvia"};
const TexteTraduit exporte = {"Exporter", "Export", "Exportieren", "Exportar", "Esporta"};
const TexteTraduit quitter = {"Quitter", "Quit", "Beenden", "Salir", "Esci"};
// The "(*.XLS)" pattern is the same in all five texts; only the word before it changes.
const TexteTraduit nom_feuil = {
    "Feuille (*.XLS)",
    "Sheet (*.XLS)",
    "Blatt (*.XLS)",
    "Hoja (*.XLS)",
    "Foglio (*.XLS)",
};
const TexteTraduit message = {"Message", "Message", "Meldung", "Mensaje", "Messaggio"};
const TexteTraduit parcour = {"Parcourir", "Browse", "Durchsuchen", "Examinar", "Sfoglia"};
const TexteTraduit travail = {
    "R\xE9pertoire de travail",
    "Working Directory",
    "Arbeitsverzeichnis",
    "Directorio de trabajo",
    "Directory di lavoro",
};
// The French text is split before "el" because e is a hex digit.
const TexteTraduit titre_enregi = {
    "Configuration courbe temps r\xE9" "el",
    "Real-time curve configuration",
    "Konfiguration der Echtzeit-Kurve",
    "Configuraci\xF3n de la curva tiempo real",
    "Configurazione curva tempo reale",
};
const TexteTraduit interval = {
    "Intervalle de mesures",
    "Interval",
    "Messintervall",
    "Intervalo de medidas",
    "Intervallo di misura",
};
// The French text is split before "e d'" because e is a hex digit.
const TexteTraduit duree = {
    "Dur\xE9" "e d'enregistrement",
    "Recording duration",
    "Aufzeichnungsdauer",
    "Duraci\xF3n del registro",
    "Durata della registrazione",
};
const TexteTraduit fin_enregis = {
    "Fin d'enregistrement",
    "End of recording",
    "Ende der Aufzeichnung",
    "Fin del registro",
    "Fine della registrazione",
};
// The German text is split because b is a hex digit.
const TexteTraduit mode_surv = {
    "Mode surveillance continue",
    "Continuous monitoring mode",
    "Modus Dauer\xFC" "berwachung",
    "Modo vigilancia continua",
    "Modalit\xE0 monitoraggio continuo",
};
// The German text is split after "\xFC" because the b of "ber" is a hex digit.
const TexteTraduit mode_moyenne = {
    "Moyenne sur 6 minutes",
    "Average within 6 minutes",
    "Mittelwert \xFC" "ber 6 Minuten",
    "Media sobre 6 minutos",
    "Media su 6 minuti",
};
const TexteTraduit warning = {
    "L'appareil doit \xEAtre en mode permanent",
    "The instrument must be in constant mode",
    "Das Ger\xE4t muss im Dauermodus sein",
    "El aparato debe estar en modo permanente",
    "L'apparecchio deve essere in modalit\xE0 permanente",
};
const TexteTraduit alarme = {"Alarme", "Alarm", "Alarm", "Alarma", "Allarme"};
// In Spanish, the escaped opening mark is split from "Enviar" because E is a hex digit. In French,
// "d\xE9" is split from "faut" because f is one too.
const TexteTraduit printdef = {
    "Envoi des donn\xE9" "es sur l'imprimante par d\xE9" "faut ?",
    "Datas sending to the default printer ?",
    "Daten an den Standarddrucker senden ?",
    "\xBF" "Enviar los datos a la impresora predeterminada ?",
    "Inviare i dati alla stampante predefinita ?",
};

// Questions, pop-up titles and status texts
const TexteTraduit confir1 = {
    "\xCAtes-vous s\xFBr de vouloir quitter ZEPHIRAK ?\n",
    "Are you sure you want to quit ZEPHIRAK ?\n",
    "Wollen sie ZEPHIRAK beenden ??\n",
    "Est\xE1 a punto de salir de ZEPHIRAK ?\n",
    "Uscire da ZEPHIRAK ?\n",
};
// From confir1 to messag_ecras, every text ends in "\n" in all five languages, except renommer,
// commande and titre_feuille. In Spanish, "\xA1" is split from "El" because E is a hex digit,
// whereas "\xBFReemplazar" needs no split because R is not one.
const TexteTraduit confir2 = {
    "Fichier existant !   Voulez-vous l'\xE9" "craser ?\n",
    "File already exists !   Replace existing file ?\n",
    "Datei existiert bereits !   Vorhandene Datei ersetzen ?\n",
    "\xA1" "El fichero ya existe !   \xBFReemplazar el fichero existente ?\n",
    "File gi\xE0 esistente !   Sostituire il file esistente ?\n",
};
const TexteTraduit renommer = {
    "Renommer Fen\xEAtre",
    "Rename Window",
    "Fenster umbenennen",
    "Renombrar ventana",
    "Rinomina finestra",
};
// Each translation is padded with trailing blanks so that all five have the same length, 41 bytes.
// The blanks are part of the text shown.
const TexteTraduit commande = {
    "Entrez le nouveau titre ....             ",
    "Enter a new title ....                   ",
    "Neuen Titel eingeben ....                ",
    "Introduzca el nuevo t\xEDtulo ....          ",
    "Inserire il nuovo titolo ....            ",
};
const TexteTraduit messag_lanc = {
    "Lancement d'EXCEL...\n",
    "Running EXCEL...\n",
    "EXCEL wird gestartet...\n",
    "Iniciando EXCEL...\n",
    "Avvio di EXCEL...\n",
};
// The Spanish text is split after the opening mark because the E of "EXCEL" is a hex digit.
const TexteTraduit messag_pret = {
    "EXCEL Pr\xEAt !\n",
    "EXCEL Ready !\n",
    "EXCEL bereit !\n",
    "\xA1" "EXCEL listo !\n",
    "EXCEL pronto !\n",
};
const TexteTraduit messag_fin = {
    "Feuille pr\xEAte.\n",
    "Sheet ready.\n",
    "Blatt fertig.\n",
    "Hoja lista.\n",
    "Foglio pronto.\n",
};
// titre_feuille has no trailing "\n", unlike the status texts on either side of it.
const TexteTraduit titre_feuille = {"Feuille EXCEL", "EXCEL Sheet", "EXCEL-Blatt", "Hoja EXCEL", "Foglio EXCEL"};
// In Spanish, "\xA1La" and "\xBFSobrescribir" need no split, since L and S are not hex digits. The
// German "\xFC" is split from "berschreiben" because b is one.
const TexteTraduit messag_ecras = {
    "Feuille d\xE9ja existante !    Ecraser les donn\xE9" "es ?\n",
    "Sheet already exist !    Overwrite Data ?\n",
    "Blatt existiert bereits !    Daten \xFC" "berschreiben ?\n",
    "\xA1La hoja ya existe !    \xBFSobrescribir los datos ?\n",
    "Foglio gi\xE0 esistente !    Sovrascrivere i dati ?\n",
};

// Workbook column headings
const TexteTraduit heure = {"Heure", "Time", "Uhrzeit", "Hora", "Ora"};
// The words MIN, MAX and AVG stay untranslated in every heading. They follow the word in French,
// German, Spanish and Italian, but precede it in English in mesuAVG, mesuMIN and mesuMAX.
const TexteTraduit heureMin = {"Heure MIN", "Time MIN", "Uhrzeit MIN", "Hora MIN", "Ora MIN"};
const TexteTraduit heureMax = {"Heure MAX", "Time MAX", "Uhrzeit MAX", "Hora MAX", "Ora MAX"};
const TexteTraduit mesu = {"Mesure", "Measurement", "Messwert", "Medida", "Misura"};
const TexteTraduit mesuAVG = {"Mesure AVG", "AVG Measurement", "Messwert AVG", "Medida AVG", "Misura AVG"};
const TexteTraduit mesuMIN = {"Mesure MIN", "MIN Measurement", "Messwert MIN", "Medida MIN", "Misura MIN"};
const TexteTraduit mesuMAX = {"Mesure MAX", "MAX Measurement", "Messwert MAX", "Medida MAX", "Misura MAX"};
// The texts of Filtre are the heading Type and its translations.
const TexteTraduit Filtre = {"Type", "Type", "Typ", "Tipo", "Tipo"};
const TexteTraduit unit = {"Unite", "Unit", "Einheit", "Unidad", "Unit\xE0"};

// Yes/No buttons, one row per language: No, Yes.
const char *const cmdOui[NB_LANGUES][2] = {
    {"__Non", "__Oui"},  // French
    {"__No", "__Yes"},  // English
    {"__Nein", "__Ja"},  // German
    {"__No", "__Si"},  // Spanish
    {"__No", "__Si"},  // Italian
};

// Colour-slot names, one row per slot (COULEUR_*).
const char *const titres[NB_COULEURS][NB_LANGUES] = {
    // COULEUR_AVG
    {"Courbe AVG", "AVG Curve", "Kurve AVG", "Curva DELIZQ", "Curva AVG"},
    // COULEUR_MAX
    {"Courbe Max", "MAX Curve", "Kurve MAX", "Curva MAX", "Curva MAX"},
    // COULEUR_MIN
    {"Courbe Min", "MIN Curve", "Kurve MIN", "Curva MIN", "Curva MIN"},
    // COULEUR_TEMPS_REEL
    {"Courbe temps r\xE9" "elle", "Real-time Curve", "Echtzeit-Kurve", "Curva tiempo real", "Curva tempo reale"},
    // COULEUR_FOND_GRAPH
    {"Fond du graphe", "Background Graph", "Diagrammhintergrund", "Fondo de gr\xE1" "fico", "Sfondo del grafico"},
    // COULEUR_TITRE_ACTIF
    {
        "Barre de titre du graphe actif",
        "Active Graph title",
        "Titelleiste des aktiven Diagramms",
        "Barra de t\xEDtulo del gr\xE1" "fico activo",
        "Barra del titolo del grafico attivo",
    },
    // COULEUR_FOND_FENETRE
    {
        "Fond de fen\xEAtre ZEPHIRAK",
        "Background of window ZEPHIRAK",
        "Hintergrund des Fensters ZEPHIRAK",
        "Fondo de ventana ZEPHIRAK",
        "Sfondo della finestra ZEPHIRAK",
    },
    // COULEUR_CURSEUR1
    {"Curseur 1", "Cursor 1", "Cursor 1", "Cursor 1", "Cursore 1"},
    // COULEUR_CURSEUR2
    {"Curseur 2", "Cursor 2", "Cursor 2", "Cursor 2", "Cursore 2"},
    // COULEUR_RETICULE
    {"R\xE9ticule", "Graticule", "Gitter", "Reticula", "Griglia"},
};
