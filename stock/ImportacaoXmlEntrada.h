#pragma once

#include "platform/db/Connection.h"
#include "stock/EscritaXmlEntrada.h"
#include "stock/ItemXmlEntrada.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A purchase entry read from the supplier's NF-e XML, callable without a window: the file read
// under the outside-XML rule, the recipient check, the supplier found or registered, the duplicate
// check, the header from the document's totals and the items, either directly (products found by
// barcode or supplier link, or registered, and updated) or into the matching screen's work list.
//
// The direct way is one transaction: supplier, header, products, links and items, or nothing. The
// matching way commits the supplier and the header first; the screen then writes links and items
// in a second one (ConferenciaXmlEntrada.h).

namespace tulvar::estoque {

struct TConfiguracaoImportacao {
    QString cnpjEmpresa;     // the company's CNPJ (`CgcEmpresa`), with or without punctuation
    QString usuario;         // stamps `nome_usuario`
    bool automatico = false; // `importar_produtos_automaticamente`: the items go in directly
    bool ratear = false;     // `calcular_custo_ratear` "S"
};

enum class TDesfechoImportacao {
    Invalido,          // "O arquivo selecionado é inválido. Verifique!!!"; nothing written
    OutroDestinatario, // the recipient message; nothing written
    Duplicada,         // "Está nota Já Existe, Favor Verifique"; nothing written
    Falha,             // "Houve um problema na Importação:" + `motivo`; nothing written
    Importada,         // the direct way: header and items stored
    ParaConferir,      // the matching way: header stored, `itens` wait for the screen
};

struct TResultadoImportacao {
    TDesfechoImportacao desfecho = TDesfechoImportacao::Invalido;
    QString motivo;    // of a failure
    qint64 numero = 0; // the new entry
    TFornecedorXml fornecedor;
    QList<TItemXml> itens; // the work list, in document order (matching way)
    QStringList avisos;    // the supplier's registration: "Fornecedor Incluído com Sucesso!" or its error
};

// The texts the screen shows for each outcome (the success outcomes show none).
QString MensagemImportacao(const TResultadoImportacao& r);

// Reads the file (refused above 10,485,760 bytes before it is read) and imports it. `cadastrar`
// is asked, outside any transaction, whether an unknown supplier is registered; the direct way
// registers it without asking. `aposItem` runs after each item of the direct way is stored (tests
// inject a failure there).
TResultadoImportacao ImportaArquivoXmlEntrada(db::Connection& c, const QString& arquivo,
                                              const TConfiguracaoImportacao& k,
                                              const std::function<bool()>& cadastrar,
                                              const std::function<void(int)>& aposItem = {});
TResultadoImportacao ImportaXmlEntrada(db::Connection& c, const QByteArray& xml,
                                       const TConfiguracaoImportacao& k,
                                       const std::function<bool()>& cadastrar,
                                       const std::function<void(int)>& aposItem = {});

// The size bound of a supplier's file (the `arquivo_xml` column).
inline constexpr qint64 kLimiteArquivoXml = 10485760;

} // namespace tulvar::estoque
