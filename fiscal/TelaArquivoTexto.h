#pragma once

// What the two fiscal text file screens share: the masked date boxes of the period, the folder
// picked through the folder dialog and kept with its separator, the progress bar that repaints as
// each note is read, and the settings store both screens remember their folder in.

#include "fiscal/ArquivoNFSe.h"

#include <QDate>
#include <QString>

#include <optional>

class QLineEdit;
class QProgressBar;
class QWidget;
class TPropertiesStore;

namespace textofiscal {

// The settings store of both screens ("PS_NFP"), per user.
TPropertiesStore* ArmazemArquivoTexto(QObject* dono);

// A masked date box "99/99/9999".
QLineEdit* CampoDataArquivo(QWidget* pai, const QString& nome);
// Its date; nothing while it is blank or not a date.
std::optional<QDate> DataDoCampo(const QLineEdit* e);

// "Caminho onde será salvo": the folder dialog; the chosen folder is put into `NomeArq` with its
// separator. A cancelled dialog leaves the field as it was.
void EscolhePastaArquivo(QWidget* janela, QLineEdit* NomeArq);

// Steps the bar once per note and lets the window repaint.
TProgressoArquivo ProgressoNaBarra(QProgressBar* barra);

} // namespace textofiscal
