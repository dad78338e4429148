/*
 * Prints a quote by the station's printer code and wraps that in callbacks around a booking.
 * `pergunta` collects the answers, `imprime` uses them to print copies or lay out page reports,
 * and `depois` shows those reports; they must run in that order, since they pass answers and
 * reports on through shared state. ImprimeCopiaOrcamento does the work of one copy and can also be
 * called without the callbacks.
 */
#include "quotes/ImpressaoOrcamento.h"

#include "platform/print/PrinterRegistry.h"
#include "platform/print/RawPrinter.h"
#include "platform/print/ReceiptPrinter.h"
#include "platform/print/TextPrinter.h"
#include "platform/report/Render.h"
#include "quotes/RelatorioOrcamento.h"
#include "quotes/uFrmInclusaoOrcamentos.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <memory>

namespace tulvar::quotes {

namespace {

// Queried afresh by each step that needs it, so nothing about the printer is carried over from the
// question to the printing except the answers.
db::Result Parametros(db::Connection& c, const TTabelasOrcamento& t) {
    return c.exec(QStringLiteral("SELECT * FROM parametros_orcamento WHERE estacao = :pEst"),
                  {{QStringLiteral("pEst"), t.estacao()}});
}
// Only the first two characters of `impressora` count as the code. A station without a row gets an
// empty code, which matches no branch and prints nothing.
QString CodigoImpressora(const db::Result& par) {
    return par.isEmpty() ? QString() : par.text(0, QStringLiteral("impressora")).left(2);
}

} // namespace

// Only the page report comes back to the caller; a null result means either that the copy went to
// a text printer or that the code prints nothing.
std::shared_ptr<report::Report> ImprimeCopiaOrcamento(db::Connection& c, const TTabelasOrcamento& t,
                                                      qint64 numero, const TDadosSlipOrcamento& dados,
                                                      bool jatoDeTinta,
                                                      const std::function<void(const QString&)>& alerta) {
    const auto par = Parametros(c, t);
    const QString codigo = CodigoImpressora(par);
    if (codigo == u"02") {
        // The port is closed once before opening, in case it was left open, and again after the
        // last text. FechaPorta is called even without an `alerta`, which may be empty; only the
        // message then falls away.
        auto fecha = [&] {
            if (print::FechaPorta() < 1 && alerta)
                alerta(QStringLiteral("Problemas Ao Fechar A Porta De Comunicação !"));
        };
        // The texts are built before the port is touched, so a failure while reading the quote
        // throws without leaving the port open.
        const QStringList textos = TextosSlipRecibo(c, t, numero, dados);
        fecha();
        if (print::IniciaPorta(par.text(0, QStringLiteral("porta")).trimmed()) < 1 && alerta)
            alerta(QStringLiteral("Problemas Ao Abrir A Porta De Comunicação !"));
        for (const QString& x : textos)
            print::FormataTX(x, 2, 0, 0, 0, 0);
        fecha();
        return nullptr;
    }
    if (codigo == u"01" || codigo == u"03") {
        if (jatoDeTinta) {
            // Laid out now, so that a fault of the report reaches the caller before anything is shown.
            std::shared_ptr<report::Report> rel = RelatorioOrcamento(c, t, numero, dados);
            rel->dump();
            return rel;
        }
        // Code "01" leaves the printer name as TextPrinter sets it up; "03" names the one in
        // `outra_impressora`.
        print::TextPrinter p;
        if (codigo == u"03")
            p.setPrinterName(par.text(0, QStringLiteral("outra_impressora")));
        ImprimeSlipMatricial(p, c, t, numero, dados);
        return nullptr;
    }
    if (codigo != u"04")
        return nullptr;
    const auto caixa = c.exec(QStringLiteral("SELECT *FROM PARAMETROS_CAIXA WHERE ESTACAO =:pEst"),
                              {{QStringLiteral("pEst"), t.estacao()}});
    // A copy, because the caller's data is const and one field is replaced here: the station's
    // cash setting overrides whatever `enderecoCliente` came in, and without a row it is false.
    TDadosSlipOrcamento d = dados;
    d.enderecoCliente =
        !caixa.isEmpty() && caixa.text(0, QStringLiteral("extrato_cliente")).trimmed() == u"I";
    // Built before the default printer is switched, so the database work is finished by then.
    const QStringList linhas = LinhasSlipGenerico(c, t, numero, d);
    // The station's printer is the default only while the slip is sent, whatever happens.
    print::DefaultPrinterSwitch padrao(par.text(0, QStringLiteral("outra_impressora")).trimmed());
    // Declared after the switch, hence destroyed before it: the former default returns only when
    // this printer object is gone.
    print::RawPrinter raw;
    raw.openDoc(d.titulo);
    // ESC @ is the printer's initialise command; sent ahead of the text, it clears modes left by
    // an earlier job.
    raw.sendBytes(QByteArray("\x1B@"));
    for (const QString& l : linhas)
        raw.sendData(l + QStringLiteral("\r\n"));
    raw.closeDoc();
    return nullptr;
}

// The state lives behind shared pointers so that the three lambdas, and copies of them, see the
// same answers and reports. Each call of this function creates its own set. Table names, slip data
// and the two dialogs are captured by value and may go out of scope in the caller.
TImpressaoOrcamento ImpressaoOrcamento(const TTabelasOrcamento& t, const TDadosSlipOrcamento& dados,
                                       const std::function<bool(const QString&)>& pergunta,
                                       const std::function<void(const QString&)>& alerta) {
    auto imprimir = std::make_shared<bool>(false);
    // "01"/"03": per copy, whether it goes to the page report (true) or the dot-matrix slip.
    auto jatoDeTinta = std::make_shared<QList<bool>>();
    // The page reports laid out inside the booking, shown once it committed.
    auto relatorios = std::make_shared<std::vector<std::shared_ptr<report::Report>>>();
    TImpressaoOrcamento r;
    r.pergunta = [imprimir, jatoDeTinta, relatorios, pergunta, t](db::Connection& c) {
        // Clearing first keeps the answers and reports of an earlier, perhaps failed, booking out
        // of this one.
        jatoDeTinta->clear();
        relatorios->clear();
        *imprimir = pergunta(QStringLiteral("Imprimir O Orçamento ?"));
        if (!*imprimir)
            return;
        const auto par = Parametros(c, t);
        const QString codigo = CodigoImpressora(par);
        // The other codes have no page report to choose, so the general question is enough for
        // them.
        if (codigo != u"01" && codigo != u"03")
            return;
        // One answer is stored per copy, in order. With `numero_vias` 3 and the answers Yes, No,
        // Yes the list is true, false, true: `imprime` then sends one dot-matrix slip and keeps
        // two reports for `depois`.
        for (qint64 v = 0; v < par.integerOr(0, QStringLiteral("numero_vias"), 1); ++v)
            *jatoDeTinta << pergunta(QStringLiteral("Deseja Imprimir Na Jato de Tinta/Laser ?"));
    };
    r.imprime = [imprimir, jatoDeTinta, relatorios, t, dados, alerta](db::Connection& c, qint64 numero) {
        if (!*imprimir)
            return;
        const auto par = Parametros(c, t);
        const QString codigo = CodigoImpressora(par);
        if (codigo == u"01" || codigo == u"03") {
            // The stored answers, not `numero_vias`, set the number of copies here. Only a page
            // report yields a non-null pointer to keep.
            for (const bool jato : *jatoDeTinta)
                if (auto rel = ImprimeCopiaOrcamento(c, t, numero, dados, jato, alerta))
                    relatorios->push_back(std::move(rel));
            return;
        }
        for (qint64 v = 0; v < par.integerOr(0, QStringLiteral("numero_vias"), 1); ++v)
            ImprimeCopiaOrcamento(c, t, numero, dados, false, alerta);
    };
    // The dialogs open here, outside the booking. Emptying the list afterwards means a second call
    // shows nothing and the reports are released.
    r.depois = [relatorios] {
        for (const auto& rel : *relatorios)
            report::execute(*rel);
        relatorios->clear();
    };
    return r;
}

// Margin code, title and the customer address flag are left at their defaults for the caller to
// fill in.
TDadosSlipOrcamento DadosEmpresaSlip() {
    TDadosSlipOrcamento dados;
    if (FrmMenu) {
        dados.nomeEmpresa = FrmMenu->ConfigSistema.NomeEmpresa;
        dados.endEmpresa = FrmMenu->ConfigSistema.DadosAdicionais.EndEmpresa;
        dados.telefoneEmpresa = FrmMenu->ConfigSistema.DadosAdicionais.TelefoneEmpresa;
        dados.cidadeEmpresa = FrmMenu->ConfigSistema.DadosAdicionais.CidadeEmpresa;
        dados.estadoEmpresa = FrmMenu->ConfigSistema.DadosAdicionais.EstadoEmpresa;
        dados.imagem = FrmMenu->Imagem;
        dados.imagemMarcaDagua = FrmMenu->Imagem_MarcaDagua;
    }
    return dados;
}

// Margin and caption are taken from the form at this moment; if they change later, this has to be
// called again for the slip to show it.
TImpressaoOrcamento ImpressaoDaEstacao(TFrmInclusaoOrcamentos& f) {
    TDadosSlipOrcamento dados = DadosEmpresaSlip();
    dados.margem = CodigoMargem(f.total_margem_lucro);
    dados.titulo = f.windowTitle();
    return ImpressaoOrcamento(
        f.Tabelas(), dados, [](const QString& s) { return Pergunta(s); },
        [](const QString& s) { Alerta(s); });
}

} // namespace tulvar::quotes
