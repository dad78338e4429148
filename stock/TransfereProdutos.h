#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The store transfer file: one store writes the goods it sends and takes them out of its stock,
// another store reads the file, maps each line to a product of its own and takes them in. Both
// sides keep a history in `transfere_produtos`, "S" for goods out and "E" for goods in.
namespace tulvar::estoque {

// One product line of the file: the sending store's code, name and values.
struct TLinhaTransfere {
    qint64 codigo = 0;
    QString nome;
    Decimal qtd, custo, precoVista;
};

// The file's bytes in Windows-1252: the CNPJ line, the titles, a lone CR and one line per item,
// every line ended by CR LF (the titles and items by an extra CR before it). A "|", TAB, CR or LF
// of a name would break its line and goes out as a blank.
QByteArray ArquivoTransfere(const QString& cnpj, const QList<TLinhaTransfere>& linhas);

// A file read whole: the sender's CNPJ (the first field of its first entry) and its item lines.
// A file whose CNPJ is `cnpjProprio`, exactly as text, is refused: a store does not receive its own
// goods. A line that does not read is refused with "Arquivo inválido na linha N: motivo" and
// nothing of the file is returned.
struct TArquivoTransfere {
    QString cnpj;
    QList<TLinhaTransfere> linhas;
};
TArquivoTransfere LeArquivoTransfere(const QByteArray& bytes, const QString& cnpjProprio);

// The file a chosen name stands for: ".txt" is appended unless the name already ends in it.
QString NomeArquivoTransfere(const QString& escolhido);

// Called once per line posted, with the number of lines done; the screen moves its progress bar.
using TProgressoTransfere = std::function<void(int feitos)>;

// Takes the lines out of stock and writes their "S" rows under a new transfer number in one
// transaction, then puts the file in place at `caminho`. The file is written beside its target
// first and renamed only after the commit: on any failure nothing changes and no file is left.
// Returns the transfer number.
int ExportaTransfere(db::Connection& c, const QString& caminho, const QString& cnpj,
                     const QList<TLinhaTransfere>& linhas, const TProgressoTransfere& progresso = {});

// A line of the import list: what the sender sent and the own product chosen for it.
struct TLinhaImporta {
    TLinhaTransfere origem;
    std::optional<qint64> codigoCorreto;
    QString nomeCorreto;
    Decimal precoVistaCorreto;
};

// An own product as the import list shows it.
struct TProdutoProprio {
    qint64 codigo = 0;
    QString nome;
    Decimal precoVista;
};
std::optional<TProdutoProprio> ProdutoProprio(db::Connection& c, qint64 codigo);

// The own product remembered for a sender's code at the last import (none when the code matches
// no own product or no link was kept).
std::optional<TProdutoProprio> VinculoTransfere(db::Connection& c, qint64 codigoOrigem);

// Raises the own products' stock, replaces their cost by the sender's, stamps their last entry,
// remembers the links and writes the "E" rows, all in one transaction under one new transfer
// number. Every line must have its own product. Returns the transfer number.
int ImportaTransfere(db::Connection& c, const QList<TLinhaImporta>& linhas,
                     const TProgressoTransfere& progresso = {});

// The history of one direction ("E" or "S") between two dates, inclusive.
struct TLinhaHistorico {
    int numero = 0;
    QDate data;
    QString tipo; // "ENTRADA" or "SAÍDA"
    qint64 codigo = 0;
    QString nome;
    Decimal custo, qtd, total;
};
QList<TLinhaHistorico> HistoricoTransfere(db::Connection& c, const QDate& de, const QDate& ate,
                                          const QString& tipo);

} // namespace tulvar::estoque
