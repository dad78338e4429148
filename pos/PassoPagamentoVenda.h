#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "pos/ConfiguracaoVenda.h"
#include "pos/LancamentoVenda.h"
#include "pos/TabelasVenda.h"
#include "shell/ParametrosEstacao.h"

#include <QObject>

class TFrmInclusaoVendas;

// The payment step of the sale screen ("[Alt + P] - Pagto"): the only way from an entered sale to
// a booked one. It checks the sale, tidies it, opens the payment dialog, books the sale with what
// the dialog took and starts the next one; it books nothing itself.

namespace tulvar::pos {

// The government pharmacy programme's lines of the sale (`fp` "S"): whether there are any, and
// whether one of them has no authorisation ("Não Autorizado" or blank).
struct TProgramaFarmaciaVenda {
    bool itens = false;
    bool naoAutorizado = false;
};
TProgramaFarmaciaVenda ProgramaFarmaciaVenda(db::Connection& c, const TTabelasVenda& tabelas);

// A credit sale of `subTotal` takes the customer past a purchase limit above zero, counting the
// receivables not yet received.
bool UltrapassaLimiteCompra(db::Connection& c, qint64 cliente, const Decimal& subTotal);

// Deletes the product lines without a product and the service lines without a service.
void DescartaLinhasSemCodigo(db::Connection& c, const TTabelasVenda& tabelas);

// Where the next sale begins after the payment, by the station's `parametros_venda` row (the
// mechanic's field is never the target here).
TFocoInicial FocoAposPagamento(const TParametros& parametrosVenda);

// The button's handler, bound to `Pagtos` of the screen it belongs to (and enabling it).
class TPassoPagamentoVenda : public QObject {
    Q_OBJECT
public:
    explicit TPassoPagamentoVenda(TFrmInclusaoVendas& tela);

    void PagtosClick();

    // The sale holds government pharmacy programme items (set by the checks in a pharmacy).
    bool algum_Produto_FP = false;

private:
    // The work tables hold a sale booked already: they are emptied and a new sale started.
    bool NovaVendaSeLancada();
    // After a connection lost in the booking: the stamp of the work tables says whether it was
    // booked; booked, the next sale starts; else the sale stays on the screen.
    void ResolveConexaoPerdida();
    bool Verifica();
    bool Paga();
    void Lanca();
    void FocoFinal();
    TFrmInclusaoVendas& tela_;
    // The down payment and change the payment dialog left.
    TEntradaLancamento entrada_;
};

} // namespace tulvar::pos
