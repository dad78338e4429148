/*
 * Stands in for the services the sale printing calls, turning each call into one line of text in
 * `chamadas`. The overrides funnel into registra(), the SAT extract ones by way of grava(), so
 * order, wording and simulated failures are decided in one place. A test sets `falham`, `cupom`
 * and `imprimeBruto` before printing and compares `chamadas` afterwards.
 */
#pragma once

// The sale printing's outside entries as a recording fake: every call is written down in order,
// with what the SAT extract printer was set to; an entry named in `falham` raises an error, and the
// raw receipts ("04", "06") print for real when `imprimeBruto` is set.

#include "platform/core/Failure.h"
#include "printing/ServicosImpressao.h"

#include <QSet>
#include <QStringList>

namespace tulvar::test {

class ImpressaoGravada : public printing::TServicosImpressao {
public:
    QStringList chamadas;
    // Holds the first word of the recorded line, such as "recibo" or "boletos", not the whole
    // line.
    QSet<QString> falham;
    bool imprimeBruto = false;
    printing::TCupomFiscal cupom{true, 777, {}};
    bool dentroDeTransacao = false; // the coupon was called inside a transaction

    class Extrato : public printing::TExtratoSat {
    public:
        explicit Extrato(ImpressaoGravada& g) : g_(g) {}
        void ImprimirExtrato(const QByteArray& cfe) override { g_.grava(QStringLiteral("extrato"), cfe); }
        void ImprimirExtratoResumido(const QByteArray& cfe) override {
            g_.grava(QStringLiteral("resumido"), cfe);
        }
        void ImprimirExtratoCancelamento(const QByteArray& cfe, const QByteArray& cancelamento) override {
            g_.grava(QStringLiteral("cancelamento"), cfe + " " + cancelamento);
        }

    private:
        ImpressaoGravada& g_;
    };
    // Keeps a reference to this recorder, so a copied recorder would have an extract that still
    // writes to the first one.
    Extrato extrato{*this};

    // Recorded first, so a simulated failure stops it before the real receipt is printed.
    void ImprimirRecibo(const QString& codigo, const printing::TContextoImpressao& k) override {
        registra(QStringLiteral("recibo ") + codigo);
        if (imprimeBruto)
            TServicosImpressao::ImprimirRecibo(codigo, k);
    }
    printing::TCupomFiscal ImprimirCupomFiscal(const printing::TContextoImpressao& k) override {
        // Read before registra(), which may throw, so the flag holds even when the coupon fails.
        dentroDeTransacao = k.conexao->inTransaction();
        registra(QStringLiteral("cupom"));
        return cupom;
    }
    void ImprimirVendaOtica(const printing::TContextoImpressao&, int via) override {
        registra(QStringLiteral("otica ") + QString::number(via));
    }
    void ImprimirComprovanteFarmacia(const printing::TContextoImpressao&) override {
        registra(QStringLiteral("farmacia"));
    }
    void ImprimirChamada(const printing::TContextoImpressao&) override {
        registra(QStringLiteral("chamada"));
    }
    void ImprimirRomaneio(const printing::TContextoImpressao&) override {
        registra(QStringLiteral("romaneio"));
    }
    void ImprimirEtiqueta(const printing::TContextoImpressao&) override {
        registra(QStringLiteral("etiqueta"));
    }
    // Returns the same object each time: the printer and preview set on it by the printing are
    // what grava() writes down, and they stay until changed.
    printing::TExtratoSat& ExtratoSat() override { return extrato; }
    void ImprimirFPNaoFiscal(const printing::TContextoImpressao&) override { registra(QStringLiteral("fp")); }
    void ImprimirBoletos(const printing::TContextoImpressao& k) override {
        boletosEmTransacao = k.conexao->inTransaction();
        registra(QStringLiteral("boletos"));
    }
    bool boletosEmTransacao = false; // the boletos were printed inside a transaction
    // "danfe <xml>".
    void ImprimirDanfeNFCe(const QByteArray& xml, const QString&, bool) override {
        registra(QStringLiteral("danfe ") + QString::fromUtf8(xml));
    }
    // "boletos receber <lancamento>/<numero_parcela> ...".
    void ImprimirBoletosReceber(const db::Result& receber) override {
        // An empty result still records "boletos receber".
        QStringList l;
        for (int i = 0; i < receber.rows(); ++i)
            l << receber.text(i, QStringLiteral("lancamento")) + QStringLiteral("/") +
                     receber.text(i, QStringLiteral("numero_parcela"));
        registra(
            (QStringList{QStringLiteral("boletos"), QStringLiteral("receber")} + l).join(QLatin1Char(' ')));
    }

    // "extrato [impressora] preview|direto <cfe>".
    void grava(const QString& nome, const QByteArray& cfe) {
        // With no printer set and the preview off, a summary reads "resumido [] direto " and then
        // the document.
        registra(nome + QStringLiteral(" [") + extrato.Impressora + QStringLiteral("] ") +
                     (extrato.MostraPreview ? QStringLiteral("preview ") : QStringLiteral("direto ")) +
                     QString::fromUtf8(cfe),
                 nome);
    }

private:
    void registra(const QString& chamada, QString nome = QString()) {
        // Written down before the failure check, so a call that fails is in the list too.
        chamadas << chamada;
        // "recibo 04" gives "recibo"; "boletos receber 12/1" gives "boletos", so that one name
        // makes either kind of boleto call fail.
        if (nome.isEmpty())
            nome = chamada.section(QLatin1Char(' '), 0, 0);
        if (falham.contains(nome)) {
            falham.remove(nome); // fails once
            throw Failure(QStringLiteral("Impressora desligada"));
        }
    }
};

} // namespace tulvar::test
