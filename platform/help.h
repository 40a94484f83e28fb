// Help library of the run-time layer: the program's help file, an HTML document, shown in a help
// window with its contents list (the document's headings) and a search field.
// The file name is CP1252 bytes.
#pragma once

// Commands of SystemHelp.
enum {
    HELP_CONTENTS = 3,        // open at the contents
    HELP_PARTIALKEY = 0x105,  // open at the search field, with the key as the text sought
};

// Opens the help window on helpFile for the command; context is not used. key may be null.
// Returns 0, or a negative error: the file cannot be read (the window says so) or the command is
// unknown (nothing opens).
int SystemHelp(const char *helpFile, int command, unsigned long context, const char *key);
