// The user-visible texts, each in the five languages indexed by `langue`, as CP1252 bytes.
// "__" in a menu title, menu item or button label marks the next character as its mnemonic.
#pragma once
#include "core/constants.h"
#include "core/text_table_type.h"

// Menu titles of the menu bar
extern const TexteTraduit barre_fichier;
extern const TexteTraduit barre_parametre;
extern const TexteTraduit barre_edition;
extern const TexteTraduit barre_options;
extern const TexteTraduit barre_affichag;
extern const TexteTraduit barre_fenetre;

// Menu items
extern const TexteTraduit item_nouveau;
extern const TexteTraduit item_ouvrir;
extern const TexteTraduit item_enregist;
extern const TexteTraduit item_lancer;
extern const TexteTraduit item_stop;
extern const TexteTraduit item_Importer;
extern const TexteTraduit item_Mespgm;
extern const TexteTraduit item_Mesman;
extern const TexteTraduit item_imprimer;
extern const TexteTraduit item_quitter;
extern const TexteTraduit item_ConnexChp;
extern const TexteTraduit item_MemPGM;
extern const TexteTraduit item_CourbeTps;
extern const TexteTraduit item_alarme;
extern const TexteTraduit item_copgra;
extern const TexteTraduit item_rengra;
extern const TexteTraduit item_langue;
extern const TexteTraduit item_enregist2;
extern const TexteTraduit item_sessionplus;
extern const TexteTraduit item_sessionmoins;
extern const TexteTraduit item_reticule;
extern const TexteTraduit item_curseur;
extern const TexteTraduit item_legende;
extern const TexteTraduit item_couleur;
extern const TexteTraduit item_zoomplus;
extern const TexteTraduit item_zoommoins;
extern const TexteTraduit item_cascade;
extern const TexteTraduit item_mosaique;
extern const TexteTraduit item_contenu;
extern const TexteTraduit item_index;
extern const TexteTraduit item_aproposd;

// Toolbar descriptions: the tooltips, and the keys by which a button is found again
extern const TexteTraduit ouvrir;
extern const TexteTraduit enregist;
extern const TexteTraduit lance;
extern const TexteTraduit stop;
extern const TexteTraduit imprimer;
extern const TexteTraduit inserer;
extern const TexteTraduit reticule;
extern const TexteTraduit curseur;
extern const TexteTraduit legende;
extern const TexteTraduit zoommoins;
extern const TexteTraduit zoomplus;
extern const TexteTraduit sessionmoins;
extern const TexteTraduit sessionplus;
extern const TexteTraduit cascade;
extern const TexteTraduit mosaique;
extern const TexteTraduit aide;

// Dialog titles, labels and fixed texts
extern const TexteTraduit couleur;
extern const TexteTraduit annuler;
extern const TexteTraduit defaut;
extern const TexteTraduit lancer;
extern const TexteTraduit exporte;
extern const TexteTraduit quitter;
extern const TexteTraduit nom_feuil;
extern const TexteTraduit message;
extern const TexteTraduit parcour;
extern const TexteTraduit travail;
extern const TexteTraduit titre_enregi;
extern const TexteTraduit interval;
extern const TexteTraduit duree;
extern const TexteTraduit fin_enregis;
extern const TexteTraduit mode_surv;
extern const TexteTraduit mode_moyenne;
extern const TexteTraduit warning;
extern const TexteTraduit alarme;
extern const TexteTraduit printdef;

// Questions, pop-up titles and status texts
extern const TexteTraduit confir1;
extern const TexteTraduit confir2;
extern const TexteTraduit renommer;
extern const TexteTraduit commande;
extern const TexteTraduit messag_lanc;
extern const TexteTraduit messag_pret;
extern const TexteTraduit messag_fin;
extern const TexteTraduit titre_feuille;
extern const TexteTraduit messag_ecras;

// Workbook column headings
extern const TexteTraduit heure;
extern const TexteTraduit heureMin;
extern const TexteTraduit heureMax;
extern const TexteTraduit mesu;
extern const TexteTraduit mesuAVG;
extern const TexteTraduit mesuMIN;
extern const TexteTraduit mesuMAX;
extern const TexteTraduit Filtre;
extern const TexteTraduit unit;

// The answer buttons of Yes/No questions: [langue][0 No, 1 Yes].
extern const char *const cmdOui[NB_LANGUES][2];
// The colour-slot names of the colour dialog: [slot][langue].
extern const char *const titres[NB_COULEURS][NB_LANGUES];

// The error box: the word for error, and the message of each ERR_* code: [code][langue].
extern const TexteTraduit titre_erreur;
extern const char *const erreur[NB_ERREURS][NB_LANGUES];
