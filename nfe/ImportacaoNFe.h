#pragma once

// Bringing an NF-e that another program prepared (an XML or a TXT file) into the store's NF-e
// record: the header, the customer, the products, the items, the installments, the references
// and the coupons, all of one document in one transaction. Plain C++: the editor's button and
// the drop-file monitor call it.

#include "platform/db/Connection.h"
#include "platform/fiscal/LeituraNFe.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace nfe {

// The refusal of a file that is neither an NF-e TXT nor an NF-e XML.
inline QString ArquivoNFeInvalido() {
    return QStringLiteral("Arquivo NFe Inválido");
}

// Reads the file as the NF-e TXT layout when it begins as one, or else as an NF-e 4.00 XML checked
// against the schemas: the documents it holds. Throws Failure("Arquivo NFe Inválido") with what
// refused it in the details (a TXT line names its number).
QList<tulvar::fiscal::NFeLida> LeArquivoNFe(const QString& caminho);

struct TContextoImportacaoNFe {
    int loja = 1;
    QString cnpjEmpresa;                          // the company identity's CNPJ
    std::function<QDate()> hoje;                  // default: the program's clock
    std::function<void(const QString&)> alerta;   // default: Alerta
    std::function<bool(const QString&)> pergunta; // default: Pergunta
    // Called inside the transaction after each step ("cabecalho", "cliente", "itens",
    // "referencias"): a failure there rolls the document back.
    std::function<void(const char* etapa)> etapa;
};

// Imports one document read from a file. Returns the note's number, or none when it was refused
// (another issuer, an authorised number, the question answered No), each refusal with its
// message and nothing written. A failure while writing rolls everything back and throws Failure
// "Ocorreu algum erro na Importação!" with the reason in its details.
std::optional<qint64> ImportaNFe(tulvar::db::Connection& c, const tulvar::fiscal::NFeLida& documento,
                                 const TContextoImportacaoNFe& contexto);

} // namespace nfe
