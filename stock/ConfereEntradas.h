#pragma once

// The head-office receipt check: the store's share of the goods the head office bought for it is
// taken from the head-office database into the inbox `ConfereEntradas`, and the rows whose goods
// arrived are confirmed into the products' stock. Plain rules over the two connections; the
// screen (uFrmConfereEntrada.h) shows what they return.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "shell/AcessoMatriz.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tulvar::estoque {

// What the head-office checks take from the station and the main window.
struct TContextoMatriz {
    QString hostLocal;    // the host of the main connection
    QString servidor;     // `exportadados_servidor`, trimmed: the head-office host
    QString cnpjEmitente; // `emitente_cnpj`: finds the store's number at the head office
    QString cgcEmpresa;   // the company's CNPJ, trimmed: the store's rows of the stock snapshots
    std::function<std::optional<TAcessoMatriz>()> acesso;
};

// Only the workstation that hosts the database takes items: an empty host or "localhost".
bool EstacaoServidor(const QString& hostLocal);

// The head-office connection closed and opened again on `host` with the installation's login
// (client encoding LATIN1, TLS when the server offers it). Throws db::Error when it cannot be
// opened; nothing of the login is in the error's texts.
void AbreConexaoMatriz(db::Connection& remota, const QString& host, const TAcessoMatriz& acesso);

enum class TResultadoTomada {
    Feito,
    NaoServidor,       // a station that does not host the database
    SemAcesso,         // no head-office login configured
    SemConexao,        // the head office could not be reached, or was lost during the taking
    LojaNaoEncontrada, // no `loja` row with the store's CNPJ (or not a store number)
    LojaSemColunas,    // the head office's items have no columns for the store's number
};
struct TTomada {
    TResultadoTomada resultado = TResultadoTomada::Feito;
    qint64 loja = 0;  // the store number N, once found
    int tomados = 0;  // rows put into the inbox
    int marcados = 0; // items marked taken at the head office (the new ones and those of an earlier run)
};
// The message of a result; empty for Feito.
QString MensagemTomada(const TTomada& t);

// Takes the items of the head-office entries `online` split to this store and not yet taken.
// Each item is committed in the inbox first, then marked taken at the head office; an item
// already in the inbox (by `PK_MATRIZ`) is only marked again, so a run cut between the two never
// loses an item nor takes it twice. An item that fails is left for the next run, silently.
TTomada TomaItensMatriz(db::Connection& local, db::Connection& remota, const TContextoMatriz& contexto);

// One inbox row.
struct TLinhaConfere {
    qint64 pk = 0;
    QDate emissao;
    std::optional<qint64> numeroEntrada;
    qint64 codigoProduto = 0;
    QString nomeProduto;
    qint64 qtd = 0;
    Decimal custo, ml, precoVista, totalVista;
    QString historico;
};
// The new rows (neither confirmed nor archived) and the archived ones, by date then product.
QList<TLinhaConfere> LeNovasEntradas(db::Connection& c);
QList<TLinhaConfere> LeItensArquivados(db::Connection& c);

// The staff's note on a row, in upper case, at most 500 characters; returns what was stored.
QString GravaHistorico(db::Connection& c, qint64 pk, const QString& texto);
// Sets a new row aside; false when it was no longer new (another station confirmed or archived it).
bool ArquivaItem(db::Connection& c, qint64 pk);
// Enters one row into stock in one transaction: the product (created with the defaults when its
// code is unknown) takes the row's name, cost, margin and cash price, today as its last entry,
// and its stock and reorder point rise by the quantity; the row is marked confirmed. False when
// the row was no longer new: nothing changed.
bool ConfirmaEntrada(db::Connection& c, qint64 pk, const QDate& hoje);

// The upload check: the distinct dates on which the store's stock snapshot reached the head
// office in the period, in order.
QList<QDate> DatasTransferidas(db::Connection& remota, const QString& cnpj, const QDate& de,
                               const QDate& ate);

} // namespace tulvar::estoque
