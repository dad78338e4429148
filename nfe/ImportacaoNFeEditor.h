#pragma once

// The NF-e import as the editor's "Importar XML ou TXT" and the drop-file monitor run it: the
// file read, each document imported, the note shown in the editor, then built and offered for
// transmission.

#include <QString>

#include <functional>

class TFrmEmitirNFE;
class TFrmMenu;

namespace nfe {

struct TAmbienteImportacaoNFe {
    std::function<QString()> cnpjEmpresa;   // the company identity's CNPJ, read at each import
    std::function<void(bool)> defineOcioso; // `terminoudeimportar`
};

// The editor's `ImportarXmlTxt`. An empty path does nothing. The idle flag is cleared while it
// works, the build's question included, and set again on every way out.
std::function<void(TFrmEmitirNFE&, const QString&)> ImportadorNFeEditor(TAmbienteImportacaoNFe a);

// The drop-file monitor's import: the manager and the editor shown (created when needed), then
// the editor's import of the file.
void ImportaNFeDoMonitor(TFrmMenu& m, const QString& caminho);

} // namespace nfe
