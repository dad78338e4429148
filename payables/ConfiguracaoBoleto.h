#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QString>

#include <memory>
#include <optional>

// A boleto's collection settings as the settings dialog edits them, loaded from and written to
// where its caller keeps them: the first row of the sale's boleto work table, the first boleto row
// of a stored sale, or memory (the boleto list, which stores the row itself). The station's
// `parametros_boleto` give the values of settings not yet written.

namespace tulvar::payables {

extern const char* const kSelecioneContaBoleto;

struct TConfiguracaoBoleto {
    std::optional<qint64> codigoConta;
    QString mensagemLocalPagamento, especie = QStringLiteral("DM"), moeda = QStringLiteral("R$"),
                                    aceite = QStringLiteral("SIM"), carteira;
    QString modalidade; // "01", "02" or none chosen
    Decimal valorJurosMora, valorPorcJurosMulta, valorPorcDesconto, valorPorcAbatimento;
    int diasProtesto = 1, diasMulta = 1, diasDesconto = 1, diasAbatimento = 1;
    QString tipoDiasProtesto = QStringLiteral("U");
    QString mensagem, instrucao1, instrucao2, instrucao3;
    QString layout = QStringLiteral("Padrao");
    bool descontoEmReais = false;
};

// The station's starting values: no account, no place of payment and no modality.
TConfiguracaoBoleto ConfiguracaoDaEstacao(db::Connection& c, int estacao);

// The place-of-payment text of an account; empty when it has none.
QString MensagemLocalDaConta(db::Connection& c, qint64 codigoConta);

class TOrigemConfiguracaoBoleto {
public:
    virtual ~TOrigemConfiguracaoBoleto() = default;
    // The settings written before; none when nothing was.
    virtual std::optional<TConfiguracaoBoleto> Le(db::Connection& c) = 0;
    // The settings confirmed: a row appended when there was none, else the row edited; the
    // modality only when one is chosen, so that a stored one survives.
    virtual void Grava(db::Connection& c, const TConfiguracaoBoleto& b) = 0;
};

// The first row (by `lancamento`) of the work table `tabela` (its plain name, "tmpboleto_3").
std::unique_ptr<TOrigemConfiguracaoBoleto> OrigemTabelaBoleto(const QString& tabela);
// The first `boletos` row of the stored sale `numeroVenda`; a new one carries the sale's number.
std::unique_ptr<TOrigemConfiguracaoBoleto> OrigemBoletoVenda(qint64 numeroVenda);
// Memory: what the caller holds, and what the dialog confirmed.
class TOrigemMemoria final : public TOrigemConfiguracaoBoleto {
public:
    std::optional<TConfiguracaoBoleto> valor;
    std::optional<TConfiguracaoBoleto> Le(db::Connection&) override { return valor; }
    void Grava(db::Connection&, const TConfiguracaoBoleto& b) override;
};

// Confirming: refused with kSelecioneContaBoleto, nothing written, when no account is chosen.
void ConfirmaConfiguracao(db::Connection& c, TOrigemConfiguracaoBoleto& origem, const TConfiguracaoBoleto& b);

// The settings of a result holding the columns of `boletos` (or of `parametros_boleto`).
TConfiguracaoBoleto ConfiguracaoDaLinha(const db::Result& r, int linha = 0);

} // namespace tulvar::payables
