#pragma once

#include "platform/db/Connection.h"
#include "platform/fiscal/NFe.h"

#include <QByteArray>
#include <QString>

// A supplier's NF-e as the store receives it: issued by "DISTRIBUIDORA NORTE LTDA" (CNPJ
// 22.333.444/0001-90) to the store (kCnpjLojaTeste), written by the program's own NF-e writer and
// then, for the older layout, turned into 3.10. The tests of the purchase entry's XML import build
// their documents here and change what each case needs.
namespace tulvar::test {

inline const QString kCnpjLojaTeste = QStringLiteral("11.222.333/0001-81");
inline const QString kCnpjFornecedorTeste = QStringLiteral("22333444000190");

// An item of `qtd` × `unitario` ("UN"), normal-regime ICMS CST 00 at 18 % on the product value,
// PIS and COFINS CST 01 at 1.65 % and 7.60 %; no IPI, no ST, "SEM GTIN".
fiscal::ItemNFe ItemFornecedorTeste(const QString& cProd, const QString& xProd, const Decimal& qtd,
                                    const Decimal& unitario);
// Number `numero`, cash (`indPag` 0), with `itens` items "A1", "A2"… of 10 × 15.00; the totals
// summed from the items.
fiscal::NFe NFeFornecedorTeste(int itens = 2, qint64 numero = 1234);
// The totals summed again from the items (after a test changed them).
void SomaTotaisFornecedor(fiscal::NFe& n);

enum class LayoutNFeTeste { V400, V310 };
// The document's bytes: bare `NFe` or wrapped with its authorisation in `nfeProc`. 3.10: `dEmi`
// and `dSaiEnt` as dates, `ide/indPag` from the first payment, no `pag`, version "3.10".
QByteArray XmlNFeFornecedor(const fiscal::NFe& n, LayoutNFeTeste layout = LayoutNFeTeste::V400,
                            bool embrulhado = true);
// Written to a file under `pasta`; its path.
QString ArquivoNFeFornecedor(const QString& pasta, const QByteArray& xml, const QString& nome = QString());

// The station's product settings for the import: `importar_produtos_automaticamente` and
// `calcular_custo_ratear` ("S"/"N").
void ParametrosImportacaoXml(db::Connection& c, int estacao, bool automatico, bool ratear);

} // namespace tulvar::test
