#pragma once

#include "platform/boleto/Boleto.h"
#include "platform/core/Decimal.h"
#include "platform/core/Failure.h"
#include "platform/db/Connection.h"
#include "pos/LancamentoVenda.h"

#include <QString>

#include <functional>
#include <optional>

// The later booking of a stored sale: the sale's rows as the point-of-sale screen and the items,
// services and payment windows stored them take effect outside the sale (commission, customer,
// boletos, stock and its history, receivables and the receipt of an installment due today), in one
// serializable transaction under the sale tables' locks, and the sale becomes booked. The sale is
// read again under the locks, so a sale another station booked meanwhile is refused untouched.

namespace tulvar::sales {

extern const char* const kVendaJaLancada;
extern const char* const kVendaNaoLancada;
extern const char* const kVendaLancadaSucesso;
extern const char* const kClienteNaoInformado;
extern const char* const kVendedorNaoInformado;
extern const char* const kVendaSemProdutos;
extern const char* const kVendaSemValor;
extern const char* const kVistaComDebito;
extern const char* const kParcelamentoNaoInformado;
extern const char* const kSomaParcelamento;
extern const char* const kLimiteCompra;
extern const char* const kBoletoNaoConfigurado;
extern const char* const kPerguntaLancar;
extern const char* const kMotivoLancamentoManutencao;
extern const char* const kMotivoKitManutencao;

// A booking the stored data refuses; the operator reads its message, nothing was changed.
class TRecusaManutencao : public Failure {
public:
    using Failure::Failure;
};

// What the sales list hands the bookings on its sales: the station, its shell services and the
// members the payment step fills.
struct TServicosManutencao {
    int estacao = 1;
    bool reabriu = false; // the manager reopened an earlier cash day
    // The stamp of the stock history rows (`CarimboUsuario` of the main window's user panel).
    QString usuario;
    pos::TEmpresaBoleto empresaBoleto;
    // The boleto component the titles go to once the booking is committed (the main one when none).
    boleto::Componente* componenteBoleto = nullptr;
    // The store credit the payment step counted (`Credito_compra`, `Usar_vale_compra`).
    bool Usar_vale_compra = false;
    Decimal Credito_compra;
    // `StatusCaixaOk` for shift 1 (it shows its own message); none: the station's session table.
    std::function<bool()> caixaAberto;
    // A manager's authorisation (`VerficaUsuarioGerente`).
    std::function<bool()> gerente;
    std::function<bool(const QString&)> perguntar;
    std::function<void(const QString&)> avisar;
    // The list puts the cell of `campo` ("codigo_cliente", "codigo_vendedor") into editing.
    std::function<void(const QString& campo)> editaCampo;
    // Opens the payment step (button `Pagtos`).
    std::function<void()> abrePagamento;
    // Tests: runs inside the transaction, after the named step.
    std::function<void(const QString& etapa)> aposEtapa;

    void aviso(const QString& texto) const {
        if (avisar)
            avisar(texto);
    }
    // No one to answer: No.
    bool pergunta(const QString& texto) const { return perguntar && perguntar(texto); }
};

// The station's `parametros_venda.pedir_senha_estorno` asks for a manager.
bool PedeSenhaManutencao(db::Connection& c, int estacao);
// The station has an open cash session for shift 1 (the cash gate's date).
bool CaixaAbertoManutencao(db::Connection& c, const TServicosManutencao& s);

// The entry amounts of the sale's first cash movement (`caimov1.numero_venda`), all 0 when none.
pos::TEntradaLancamento EntradaDaVenda(db::Connection& c, qint64 numero);

// Size/colour and lot stock of the sale's lines not returned, each line with its own rows (rows
// of older data without a line by product, when the sale has one line of it): `sinal` -1 takes
// stock, +1 gives it back. `porProduto`: the lines of products that keep sizes and lots; else the
// lines sold by size or lot. Inside the caller's transaction.
void MoveGradeLoteVenda(db::Connection& c, qint64 numero, int sinal, bool porProduto);

// Which action books: the button, or the question after the payment step (which already asked the
// manager and the credit limit).
enum class TOrigemLancamento { Botao, Pagamento };

// The checks of the booking on the sale as stored, in order; the first failing one is shown and
// answers false. Lines without a product are deleted here.
bool ConfereLancamento(db::Connection& c, qint64 numero, TOrigemLancamento origem,
                       const TServicosManutencao& s);

// Books the sale with the eight entry amounts. False when it was refused or failed; the message was
// shown and nothing was stored.
bool LancarVenda(db::Connection& c, qint64 numero, const pos::TEntradaLancamento& entrada,
                 const TServicosManutencao& s);

// "[Ctrl + L] - Lançar": the checks, the amounts of the sale's cash movement and the booking; the
// success message. True when the sale was booked.
bool LancarClick(db::Connection& c, qint64 numero, const TServicosManutencao& s);

// After the payment step: "Deseja Lançar Esta Venda ?" for a sale not booked, then the checks and
// the booking with the amounts typed in the payment step. True when the sale was booked.
bool LancarAposPagamento(db::Connection& c, qint64 numero, const pos::TEntradaLancamento& entrada,
                         const TServicosManutencao& s);

} // namespace tulvar::sales
