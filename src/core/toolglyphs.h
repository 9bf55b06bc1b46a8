#pragma once
#include <QIcon>

// The glyphs of the program's tool buttons, drawn in code like the message
// boxes' icons. Each icon holds the normal picture and a greyed one for a
// disabled command, at the sizes the forms use (16 to 32 pixels).
enum class ToolGlyph {
  Help,      // a white question mark on a blue octagon
  User,      // a person's bust
  Close,     // a white cross on a red square
  Create,    // a sheet with a green plus
  Delete,    // a sheet with a red cross
  Change,    // a pencil over a sheet
  Save,      // a disk
  Password,  // a key
};

QIcon ToolGlyphIcon(ToolGlyph glyph);
// One picture of the glyph, square, of the given side; greyed when asked.
QPixmap ToolGlyphPixmap(ToolGlyph glyph, int side, bool greyed = false);
