#pragma once

#include "platform/core/Decimal.h"
#include "pos/PagamentoVenda.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

class TParametros;

// What the card operator pays out of a card payment after its fees, and the card installments
// to be received; the checks of the down payment's card choices. The program talks to no card
// terminal: the operator types the card's facts in.
namespace tulvar::pos {

// One brand's fees, in percent.
struct TTaxasBandeira {
    struct Faixa {
        int de = 0;
        int ate = 0;
        Decimal juro;
    };
    Decimal debito;
    Decimal avista;
    std::array<Faixa, 3> faixas{};
};

// The station's card settings: Visa, Master and every other brand, and the anticipation fee.
struct TTaxasCartao {
    TTaxasBandeira visa;
    TTaxasBandeira master;
    TTaxasBandeira outro;
    Decimal antecipacao;
    // By the brand radio's position: 0 Visa, 1 Master, anything else (no choice too) the others.
    const TTaxasBandeira& bandeira(int posicao) const;
    static TTaxasCartao Le(const TParametros& parametros);
};

// `juroscartao`: the fee of the first range that holds the count; 0 outside them all.
Decimal JurosCartao(const TTaxasBandeira& b, int parcelas);

// x less x × fee / 100, to the centavo.
Decimal Liquido(const Decimal& valor, const Decimal& taxa);

// The net amount of a debit payment (its fee only) or of a credit at sight (its fee, then the
// anticipation's when the shop anticipates).
Decimal TotalRecebeCartao(const Decimal& cartao, bool debito, const TTaxasBandeira& b, bool antecipa,
                          const Decimal& taxaAntecipacao);

struct TParcelaCartao {
    QDate vencimento;
    Decimal valor;
    bool operator==(const TParcelaCartao&) const = default;
};
struct TParcelasCartao {
    Decimal totalRecebe;
    QList<TParcelaCartao> parcelas;
};

// The card installments of the cash page: monthly, each the net amount of its share. The rows
// are not corrected to the net total.
TParcelasCartao ParcelasCartao(const Decimal& cartao, int n, const TTaxasBandeira& b, bool antecipa,
                               const Decimal& taxaAntecipacao, const QDate& emissao, const QDate& hoje);

// The card choices of the down payment, as letters; empty for no choice.
struct TCartaoEntrada {
    QString tipo;     // "D", "C"
    QString bandeira; // "V", "M", "O"
    QString credito;  // "V", "P"
    QString parcelas; // "2" to "12"
};
// The checks of a down payment paid by card, in order.
std::optional<TRecusa> ConfereCartaoEntrada(const TCartaoEntrada& e);

// The header columns the down payment's card choices set at the confirmation.
struct TColunaCartao {
    QString coluna;
    QString valor;
    bool operator==(const TColunaCartao&) const = default;
};
QList<TColunaCartao> CopiaCartaoEntrada(const TCartaoEntrada& e);

} // namespace tulvar::pos
