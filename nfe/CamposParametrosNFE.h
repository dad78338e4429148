#pragma once

#include "platform/fiscal/Certificado.h"

#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QToolButton;
class QWidget;
class TFrmParametrosNFE;

// The controls the fiscal settings' tabs share, bound to the screen's row.

// The text box of `coluna` with its "..." button, named "btn_" + column.
QWidget* CampoComBotao(TFrmParametrosNFE& t, const char* coluna, int maximo, QToolButton*& botao);
// The certificate's serial number with its "..." button: the chooser lists the installation's
// certificates that open with the password typed in `senha` (and the file `caminho` of the row);
// the serial chosen is written.
using TEscolheCertificado =
    std::function<std::optional<QString>(QWidget*, const QList<tulvar::fiscal::CertificadoA1>&)>;
QWidget* CampoCertificado(TFrmParametrosNFE& t, const char* serie, const char* senha, const char* caminho,
                          TEscolheCertificado escolhe);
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
