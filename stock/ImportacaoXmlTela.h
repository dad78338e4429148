#pragma once

#include <QString>

#include <functional>

class QWidget;
class TFrmEntradaProdutos;

// Fills the entry screen's "Importar XML " (a file chosen, then read) and "Importar Chave" (the
// file the portal screen saved) with the supplier's NF-e import: the outcome's message through the
// shell's boxes, the new entry shown and, on the matching way, the matching screen and then the
// item grid.
void InstalaImportacaoXml();

// The open-file dialog of "Importar XML " (tests replace it). Empty: given up, nothing is done.
std::function<QString(QWidget* pai)>& EscolheArquivoXmlEntrada();

// The import of one file on the entry screen.
void ImportaXmlNaTela(TFrmEntradaProdutos& tela, const QString& arquivo);
