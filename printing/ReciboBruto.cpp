/*
 * Writes receipts to a printer as raw text and supplies the pieces they share, from payment and
 * instalment lines to the promissory note and the company heading. ImprimeDocumentoBruto runs the
 * whole job: it opens the document, lends the caller's function a TPapelBruto to write on, sends
 * the closing bytes and closes the document. ImprimeBruto is the same job with the partial cut as
 * its ending.
 */
#include "printing/ReciboBruto.h"

#include "platform/print/RawPrinter.h"
#include "shell/funcoes_campos.h"
#include "shell/funcoes_impressoras.h"
#include "shell/funcoes_texto.h"

namespace tulvar::printing {

void TPapelBruto::linha(const QString& texto) {
    p_.sendData(texto + QStringLiteral("\r\n"));
}

void TPapelBruto::bytes(const QByteArray& b) {
    p_.sendBytes(b);
}

QByteArray EscReset() {
    return QByteArray("\x1B\x40", 2);
}

QByteArray EscCorte() {
    return QByteArray("\x1B\x6D", 2);
}

QByteArray EscCorteTotal() {
    return QByteArray("\x1B\x77", 2);
}

void ImprimeBruto(const QString& trocaPara, const QString& titulo, bool cortaAposErro,
                  const std::function<void(TPapelBruto&)>& linhas) {
    ImprimeDocumentoBruto(trocaPara, titulo, EscCorte(), cortaAposErro, linhas);
}

void ImprimeDocumentoBruto(const QString& trocaPara, const QString& titulo, const QByteArray& fim,
                           bool fimAposErro, const std::function<void(TPapelBruto&)>& linhas) {
    // The printer object is built inside the callback because it takes whichever printer is the
    // default when the job opens; built earlier, it would miss the switch to `trocaPara`.
    ImprimirNaImpressora(trocaPara, [&] {
        print::RawPrinter p; // the default printer when the job opens
        p.openDoc(titulo);
        TPapelBruto papel(p);
        try {
            linhas(papel);
        } catch (...) {
            // With `fimAposErro` a receipt that failed halfway is still ended and closed, so what
            // was written can come out and be cut. Without it, neither the ending nor closeDoc is
            // called here.
            if (fimAposErro) {
                try {
                    if (!fim.isEmpty())
                        papel.bytes(fim);
                    p.closeDoc();
                } catch (...) {
                    // The first error is the one to report.
                }
            }
            // Rethrows the error from `linhas`, even when the ending failed as well.
            throw;
        }
        if (!fim.isEmpty())
            papel.bytes(fim);
        p.closeDoc();
    });
}

QString LinhaPagamento(const QString& rotulo, const Decimal& valor) {
    return LinhaCampos({TCampoLinha::T(rotulo), TCampoLinha::R(Dinheiro(valor), 14, true)});
}

// "S" prints the payment forms with a value above zero, "N" prints them all, zero included, and
// any other setting prints none.
bool ImprimeFormaPagto(const QString& imprimir_formas_pagto, const Decimal& valor) {
    return (imprimir_formas_pagto == QLatin1String("S") && valor > Decimal()) ||
           imprimir_formas_pagto == QLatin1String("N");
}

QString LinhaParcela(int k, const TParcelaImpressa& p, const QDate& hoje) {
    QString l =
        LinhaCampos({TCampoLinha::R(QString::number(k) + QStringLiteral("§  -"), 6),
                     TCampoLinha::T(QStringLiteral("  ")), TCampoLinha::L(Data(p.vencimento), 12),
                     TCampoLinha::T(QStringLiteral("--->")), TCampoLinha::R(Dinheiro(p.valor), 16, true)});
    // The validity test matters because two invalid dates compare equal, which would mark an
    // instalment without a due date as paid.
    if (p.vencimento.isValid() && p.vencimento == hoje)
        l += QStringLiteral("(ENTRADA PAGA)");
    return l;
}

// `acentos` switches just the wording that has accents; the company's name goes in unchanged
// either way.
QStringList TextoPromissoria(const TConfigSistema& empresa, bool acentos) {
    auto t = [acentos](const char* acentuado, const char* simples) {
        return QString::fromUtf8(acentos ? acentuado : simples);
    };
    return {
        t("Pagarei por esta única via de NOTA PROMISSÓRIA", "Pagarei por esta unica via de NOTA PROMISSORIA"),
        QStringLiteral("a: ") + empresa.NomeEmpresa + QStringLiteral(","),
        QStringLiteral("CGC: ") + empresa.DadosAdicionais.CgcEmpresa + QStringLiteral(", ou a sua ordem os"),
        QStringLiteral("valores acima mencionados, nos respectivos"),
        t("vencimentos em moeda corrente deste país sob", "vencimentos em moeda corrente deste pais sob"),
        t("as penas cabíveis pela lei vigente.", "as penas cabiveis pela lei vigente.")};
}

bool EnderecoNoRecibo(db::Connection& c, int estacao) {
    const db::Result r =
        c.exec(QStringLiteral("SELECT extrato_cliente FROM parametros_caixa WHERE estacao = :pEst"),
               {{QStringLiteral("pEst"), estacao}});
    // A station without a settings row counts as no.
    return !r.isEmpty() && r.text(0, 0) == QLatin1String("I");
}

// The opening rule has a length of its own, while the three company lines are centred on
// `largura`.
void CabecalhoEmpresa(TPapelBruto& p, const TConfigSistema& e, int largura, int regraInicial, bool brancos) {
    p.linha(Replicate(QStringLiteral("-"), regraInicial));
    if (brancos)
        p.branco();
    p.linha(TextoAoCentro(e.NomeEmpresa, largura));
    p.linha(TextoAoCentro(e.DadosAdicionais.EndEmpresa, largura));
    p.linha(TextoAoCentro(e.DadosAdicionais.TelefoneEmpresa, largura));
    if (brancos)
        p.branco();
}

void AssinaturaPromissoria(TPapelBruto& p, const TVendaImpressa& v, const QString& cpf, int largura,
                           int brancos) {
    p.linha(LinhaCampos({TCampoLinha::T(QStringLiteral("Total ----------------->  ")),
                         TCampoLinha::R(Dinheiro(v.total), 14, true)}));
    // These blank lines are the room for signing between the total and the dashes.
    p.brancos(brancos);
    p.linha(TextoAoCentro(Replicate(QStringLiteral("-"), 38), largura));
    p.linha(Space(5) + QStringLiteral("ASSINATURA"));
    p.linha(Space(5) + v.nome_cliente);
    p.linha(Space(5) + QStringLiteral("CPF: ") + cpf);
}

} // namespace tulvar::printing
