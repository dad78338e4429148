#pragma once

#include "platform/db/Connection.h"
#include "pos/TabelasVenda.h"
#include "shell/ParametrosEstacao.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// The start of a sale on the station's work tables: a sale left unfinished by an earlier run is
// offered again, otherwise the tables are emptied and a new header is written. No window needed.

namespace tulvar::pos {

// The fiscal mode of the station, set after login.
struct TModoFiscal {
    bool ecf = false;
    bool sat = false;
    bool nfce = false;
};

// The new sale's document type: "C" on a fiscal-printer station and "S" on a SAT station, unless
// the station starts every sale as an order (`iniciar_pedido`); "P" otherwise, NFC-e included.
QString TipoDocumentoInicial(const TModoFiscal& modo, bool iniciarPedido);

// Deletes every product line without a product code; true when product or service lines remain.
// A sale of services only is a sale too: discarding it silently would lose it.
bool RestamLinhasVenda(db::Connection& c, const TTabelasVenda& tabelas);

// Empties the nine work tables in one transaction, tried at most three times; then it fails with a
// message naming the table that could not be emptied, and nothing of the sale is gone.
void LimparTabelasTemporarias(db::Connection& c, const TTabelasVenda& tabelas);

// A new empty product line (the Incluir action): quantity 1, no discount, stored at once without
// a product (the recovery discards such lines); returns its key.
qint64 IncluiLinhaProduto(db::Connection& c, const TTabelasVenda& tabelas);

// What a new sale's header starts with.
struct TNovaVenda {
    QString nome_usuario;
    QString np;
    QDate emissao;
    int estacao = 0;
    int turno = 1;
    QString tipo; // "V" cash, "P" credit
    std::optional<qint64> codigo_vendedor;
    std::optional<qint64> codigo_cliente;
};
// Builds it from the station's `parametros_venda` row.
TNovaVenda DadosNovaVenda(const TParametros& parametrosVenda, const TModoFiscal& modo, const QString& usuario,
                          int estacao, int turno, const QDate& hoje);
// Writes the header; with a default customer also the first empty product line.
void GravaNovaVenda(db::Connection& c, const TTabelasVenda& tabelas, const TNovaVenda& venda);

struct TContextoInicio {
    TModoFiscal modo;
    QString usuario;
    int turno = 1;
    // Questions allowed (the restaurant table map is not open).
    bool AtivarAviso = true;
};
struct TResultadoInicio {
    bool VENDA_RECUPERADA = false;
    bool linhaIncluida = false; // the new sale opened with an empty product line
};

// `RecuperarVenda`: work tables stamped by a booking hold a sale booked already: they are emptied
// and the operator told (`avisar`, unless questions are off), "A venda N já foi lançada; os itens
// não foram recuperados.". Otherwise the product lines without a code are deleted; when lines
// remain the sale is offered again (`pergunta`, true: recover) unless questions are off, and a
// sale not taken over is emptied. True when the sale is resumed.
bool RecuperarVenda(db::Connection& c, const TTabelasVenda& tabelas, bool AtivarAviso,
                    const std::function<bool(const QString&)>& pergunta,
                    const std::function<void(const QString&)>& avisar = {});

// `RecuperarVenda` and the new sale: `pergunta` asks the recovery question (true: recover).
// Does not total the sale; the caller does after it.
TResultadoInicio IniciaVenda(db::Connection& c, const TTabelasVenda& tabelas,
                             const TParametros& parametrosVenda, const TContextoInicio& contexto,
                             const std::function<bool(const QString&)>& pergunta,
                             const std::function<void(const QString&)>& avisar = {});

extern const char* const kPerguntaRecuperar;

} // namespace tulvar::pos
