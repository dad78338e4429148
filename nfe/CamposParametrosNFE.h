#pragma once

#include <QString>

#include <initializer_list>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QWidget;
class TFrmParametrosNFE;

// The controls the fiscal settings' tabs share, bound to the screen's row.

// A folder field with its "..." button (named "btn_" + column): the chooser starts in the folder
// the field holds, or in the program's folder when it is empty, and writes the chosen folder.
QWidget* CampoPasta(TFrmParametrosNFE& t, const char* coluna, int maximo, const char* titulo);
// A file field with its "..." button: the chooser starts in the program's folder, with the title
// and filter given ("Texto (*.a;*.b)|*.a;*.b"), and writes the chosen file's full path. `f6`: the
// button also answers F6.
QWidget* CampoArquivo(TFrmParametrosNFE& t, const char* coluna, int maximo, const char* titulo,
                      const char* filtro, bool f6 = false);
// A list of the program's printers; the chosen name is stored (filled when the screen opens).
QComboBox* CampoImpressora(TFrmParametrosNFE& t, const char* coluna);

// Texts typed are turned to capitals.
QLineEdit* Maiusculo(QLineEdit* e);
// The box's input mask, its blanks shown as spaces.
QLineEdit* Mascara(QLineEdit* e, const QString& mascara);
// Only the digits, space, Backspace and Delete are typed (the screen's key filter).
QLineEdit* SoDigitos(QLineEdit* e);
bool EhSoDigitos(const QWidget* w);

// Controls side by side, each with its caption above ("" leaves it without one).
QWidget* Linha(std::initializer_list<std::pair<const char*, QWidget*>> controles);
// Adds the control with its caption above at the next row of `g`.
void Adiciona(QGridLayout* g, const char* rotulo, QWidget* controle, int coluna = 0, int span = 1);

// The Qt form of a filter given as "Texto (*.a;*.b)|*.a;*.b|...": the captions, ";;"-separated,
// with their patterns blank-separated.
QString FiltroQt(const QString& filtro);
