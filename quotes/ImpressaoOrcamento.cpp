#include "quotes/ImpressaoOrcamento.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/print/PrinterRegistry.h"
#include "platform/print/RawPrinter.h"
#include "platform/print/ReceiptPrinter.h"
#include "platform/print/TextPrinter.h"
#include "platform/report/Render.h"
#include "quotes/RelatorioOrcamento.h"
#include "quotes/uFrmInclusaoOrcamentos.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_texto.h"
#include "shell/funcoes_validacao.h"
#include "shell/uFrmMenu.h"

#include <memory>

namespace tulvar::quotes {

namespace {

QString F(const std::optional<Decimal>& v) {
    return formatDecimal(v.value_or(Decimal()), 2, Rounding::HalfUp);
}
QString Q(const std::optional<Decimal>& v) {
    return v.value_or(Decimal()).normalized().toString().replace(u'.', u',');
}
QString CodigoZerado(const QString& codigo) {
    const QString c = codigo.trimmed();
    return c.size() >= 13 ? c : QString(13 - c.size(), u'0') + c;
}

} // namespace

QStringList LinhasSlipGenerico(db::Connection& c, const TTabelasOrcamento& t, qint64 numero,
                               const TDadosSlipOrcamento& dados) {
    const db::Params pn = {{QStringLiteral("pNum"), numero}};
    const auto h = c.exec(QStringLiteral("select * from orcamentos1 where numero = :pNum"), pn);
    const auto par = c.exec(QStringLiteral("SELECT * FROM parametros_orcamento WHERE estacao = :pEst"),
                            {{QStringLiteral("pEst"), t.estacao()}});
    auto p = [&](const char* col) { return par.isEmpty() ? QString() : par.text(0, QLatin1String(col)); };
    auto cab = [&](const char* col) { return h.text(0, QLatin1String(col)); };
    QStringList l;
    l << TextoAoCentro(dados.nomeEmpresa, 48) << TextoAoCentro(dados.endEmpresa, 48)
      << TextoAoCentro(dados.telefoneEmpresa, 48) << QString();
    l << TextoAEsquerda(QStringLiteral("ORCAMENTO: ") + cab("numero") + u'-' + dados.margem, 25) +
             TextoADireita(QStringLiteral("Emissao: ") +
                               h.date(0, "emissao").value_or(QDate()).toString(QStringLiteral("dd/MM/yyyy")),
                           23)
      << QString();
    l << TextoAoCentro(QStringLiteral("Sem Valor Fiscal"), 48) << QString();
    l << TextoAEsquerda(QStringLiteral("Cliente: ") + cab("codigo_cliente") + QStringLiteral(" - ") +
                            cab("nome_cliente").trimmed(),
                        48);
    if (dados.enderecoCliente) {
        const auto k = c.exec(QStringLiteral("SELECT *FROM clientes WHERE codigo = :pCod"),
                              {{QStringLiteral("pCod"), h.integer(0, "codigo_cliente").value_or(-1)}});
        auto cl = [&](const char* col) { return k.isEmpty() ? QString() : k.text(0, QLatin1String(col)); };
        l << TextoAEsquerda(QStringLiteral("Endereço: "), 48) << TextoAEsquerda(cl("endereco"), 48)
          << TextoAEsquerda(QStringLiteral("Bairro/N.: ") + cl("bairro") + u'/' + cl("numero"), 48)
          << TextoAEsquerda(QStringLiteral("Cidade/UF: ") + cl("nome_cidade") + u'/' + cl("nome_estado"), 48)
          << TextoAEsquerda(
                 QStringLiteral("Cep: ") + cl("cep") + QStringLiteral(" Telefone: ") + cl("telefone"), 48);
    }
    l << TextoAEsquerda(QStringLiteral("Vendedor: ") + cab("codigo_vendedor") + QStringLiteral(" - ") +
                            cab("nome_vendedor").trimmed(),
                        48)
      << QString();
    const auto s = c.exec(QStringLiteral("select codigo_servico, nome_servico, valor_total from ") +
                          t.sql(TabelaOrcamento::Orcamentos3) + QStringLiteral(" order by pk"));
    if (!s.isEmpty()) {
        l << TextoAoCentro(QStringLiteral("Servicos"), 48) << Replicate(QStringLiteral("-"), 48)
          << QStringLiteral("Codigo") << QStringLiteral("Descricao                           Valor")
          << Replicate(QStringLiteral("-"), 48);
        for (int i = 0; i < s.rows(); ++i)
            l << s.text(i, 0).trimmed()
              << TextoAEsquerda(s.text(i, 1).trimmed(), 33) + TextoADireita(F(s.decimal(i, 2)), 10);
        l << QString() << Replicate(QStringLiteral("-"), 48) << QString();
    }
    l << TextoAoCentro(QStringLiteral("Produtos"), 48) << Replicate(QStringLiteral("-"), 48)
      << QStringLiteral("Codigo") << QStringLiteral("Descricao                          QTD  Val. Un.")
      << Replicate(QStringLiteral("-"), 48);
    const auto pr = c.exec(QStringLiteral("select codigo_produto, nome_produto, qtd, valor_un_prazo from ") +
                           t.sql(TabelaOrcamento::Orcamentos2) + QStringLiteral(" order by pk"));
    for (int i = 0; i < pr.rows(); ++i)
        l << CodigoZerado(pr.text(i, 0))
          << TextoAEsquerda(pr.text(i, 1).trimmed(), 33) + TextoADireita(Q(pr.decimal(i, 2)), 5) +
                 TextoADireita(F(pr.decimal(i, 3)), 10);
    bool obs = false;
    for (const char* o : {"obs1", "obs2", "obs3", "obs4"})
        obs = obs || !cab(o).trimmed().isEmpty();
    if (obs) {
        l << Replicate(QStringLiteral("-"), 48) << TextoAoCentro(QStringLiteral("Observações"), 48)
          << Replicate(QStringLiteral("-"), 48);
        for (const char* o : {"obs1", "obs2", "obs3", "obs4"})
            l << TextoAEsquerda(cab(o), 48);
    }
    l << Replicate(QStringLiteral("-"), 48);
    l << TextoAEsquerda(QStringLiteral("Valor Total A Prazo..........:"), 34) +
             TextoADireita(F(h.decimal(0, "total_prazo")), 14);
    l << TextoAEsquerda(QStringLiteral("Valor Total A Vista..........:"), 34) +
             TextoADireita(F(h.decimal(0, "total_vista")), 14);
    l << TextoAEsquerda(QStringLiteral("Precos Validos Para ") + p("qtd_dias_validade_precos") +
                            QStringLiteral(" Dia(s)"),
                        48);
    for (const char* m : {"mensagem1", "mensagem2"})
        if (!p(m).trimmed().isEmpty())
            l << p(m);
    const qint64 pular = par.isEmpty() ? 0 : par.integerOr(0, QStringLiteral("numero_linhas_pular"), 0);
    for (qint64 i = 0; i < pular; ++i)
        l << QString();
    return l;
}

QStringList TextosSlipRecibo(db::Connection& c, const TTabelasOrcamento& t, qint64 numero,
                             const TDadosSlipOrcamento& dados) {
    const auto h = c.exec(QStringLiteral("select * from orcamentos1 where numero = :pNum"),
                          {{QStringLiteral("pNum"), numero}});
    const auto par = c.exec(QStringLiteral("SELECT * FROM parametros_orcamento WHERE estacao = :pEst"),
                            {{QStringLiteral("pEst"), t.estacao()}});
    auto p = [&](const char* col) { return par.isEmpty() ? QString() : par.text(0, QLatin1String(col)); };
    auto cab = [&](const char* col) { return h.text(0, QLatin1String(col)); };
    const QString fim = QStringLiteral("\r\n");
    const QString tab = QStringLiteral("\t6\t6");
    QStringList x;
    x << TextoAoCentro(dados.nomeEmpresa, 48) + tab << TextoAoCentro(dados.endEmpresa, 48) + tab
      << TextoAoCentro(dados.telefoneEmpresa, 48) + fim + fim;
    x << TextoAEsquerda(QStringLiteral("Orcamento: ") + cab("numero") + u'-' + dados.margem, 25) +
             TextoADireita(QStringLiteral("Emissao: ") +
                               h.date(0, "emissao").value_or(QDate()).toString(QStringLiteral("dd/MM/yyyy")),
                           23) +
             fim + fim;
    x << TextoAoCentro(QStringLiteral("Sem Valor Fiscal"), 48) + fim + fim;
    x << TextoAEsquerda(QStringLiteral("Cliente: ") + cab("codigo_cliente") + QStringLiteral(" - ") +
                            cab("nome_cliente").trimmed(),
                        48) +
             fim;
    x << TextoAEsquerda(QStringLiteral("Vendedor: ") + cab("codigo_vendedor") + QStringLiteral(" - ") +
                            cab("nome_vendedor").trimmed(),
                        48) +
             fim + fim;
    x << TextoAoCentro(QStringLiteral("Produtos"), 48) + fim << Replicate(QStringLiteral("-"), 48) + fim
      << QStringLiteral("Codigo") + fim
      << QStringLiteral("Descricao                          QTD  Val. Un.") + fim
      << Replicate(QStringLiteral("-"), 48) + fim;
    const auto pr = c.exec(QStringLiteral("select codigo_produto, nome_produto, qtd, valor_un_vista from ") +
                           t.sql(TabelaOrcamento::Orcamentos2) + QStringLiteral(" order by pk"));
    for (int i = 0; i < pr.rows(); ++i)
        x << CodigoZerado(pr.text(i, 0)) + fim
          << TextoAEsquerda(pr.text(i, 1).trimmed(), 33) + TextoADireita(Q(pr.decimal(i, 2)), 5) +
                 TextoADireita(F(pr.decimal(i, 3)), 10) + fim;
    x << Replicate(QStringLiteral("-"), 48) + fim;
    x << TextoAEsquerda(QStringLiteral("Valor Total A Vista..........:"), 34) +
             TextoADireita(F(h.decimal(0, "total_vista")), 14) + fim;
    x << TextoAEsquerda(QStringLiteral("Valor Total A Prazo..........:"), 34) +
             TextoADireita(F(h.decimal(0, "total_prazo")), 14) + fim;
    x << TextoAEsquerda(QStringLiteral("Precos Validos Para ") + cab("qtd_dias_validade_precos") +
                            QStringLiteral(" Dia(s)"),
                        48) +
             fim + fim;
    for (const char* m : {"mensagem1", "mensagem2"})
        if (!p(m).trimmed().isEmpty())
            x << p(m) + fim;
    QString pular = QStringLiteral(" ");
    const qint64 n = par.isEmpty() ? 0 : par.integerOr(0, QStringLiteral("numero_linhas_pular"), 0);
    for (qint64 i = 0; i < n; ++i)
        pular += fim;
    x << pular;
    return x;
}

void ImprimeSlipMatricial(print::TextPrinter& p, db::Connection& c, const TTabelasOrcamento& t, qint64 numero,
                          const TDadosSlipOrcamento& dados) {
    using print::TextPrinter;
    const auto h = c.exec(QStringLiteral("select * from orcamentos1 where numero = :pNum"),
                          {{QStringLiteral("pNum"), numero}});
    const auto par = c.exec(QStringLiteral("SELECT * FROM parametros_orcamento WHERE estacao = :pEst"),
                            {{QStringLiteral("pEst"), t.estacao()}});
    auto pm = [&](const char* col) { return par.isEmpty() ? QString() : par.text(0, QLatin1String(col)); };
    auto cab = [&](const char* col) { return h.text(0, QLatin1String(col)); };
    const auto k = c.exec(QStringLiteral("select * from clientes where codigo = :nCod"),
                          {{QStringLiteral("nCod"), h.integer(0, "codigo_cliente").value_or(-1)}});
    auto cl = [&](const char* col) { return k.isEmpty() ? QString() : k.text(0, QLatin1String(col)); };
    auto linha = [&p](const QString& x) { p.print(0, x); };
    const QString traco80 = Replicate(QStringLiteral("-"), 80);
    const QString traco48 = Replicate(QStringLiteral("-"), 48);
    const QString traco137 = Replicate(QStringLiteral("-"), 137);
    // A QString, not the builder: a builder would refer to this lambda's temporaries.
    auto moeda = [](const std::optional<Decimal>& v) -> QString { return QStringLiteral("R$") + F(v); };

    p.paper() = TextPrinter::Paper{80, 66, false};
    p.setQuality(TextPrinter::Quality::Draft);
    p.setLineSpacing(TextPrinter::LineSpacing::Lpi6);
    p.font() = TextPrinter::Font{};
    if (!p.beginDoc())
        return;
    p.font().size = TextPrinter::FontSize::Large;
    p.newLine(1);
    linha(dados.nomeEmpresa);
    p.font().size = TextPrinter::FontSize::Default;
    linha(TextoAEsquerda(dados.endEmpresa + QStringLiteral(" Fone: ") + dados.telefoneEmpresa, 60));
    linha(TextoAEsquerda(dados.cidadeEmpresa + u' ' + dados.estadoEmpresa, 59));
    linha(TextoAEsquerda(QStringLiteral("ORCAMENTO: ") + StrZero(h.integer(0, "numero").value_or(0), 10) +
                             u'-' + dados.margem,
                         50));
    linha(traco80);
    linha(TextoAEsquerda(QStringLiteral("Cliente: ") +
                             StrZero(k.isEmpty() ? 0 : k.integerOr(0, "codigo", 0), 5) +
                             QStringLiteral(" - ") + cab("nome_cliente").trimmed(),
                         60));
    linha(TextoAEsquerda(QStringLiteral("Endereco: ") + cl("endereco"), 60) +
          TextoADireita(QStringLiteral("Hora: ") + Clock::time().toString(QStringLiteral("hh:mm:ss")), 20));
    linha(TextoAEsquerda(QStringLiteral("Bairro: ") + cl("bairro"), 30) + u' ' +
          TextoAEsquerda(QStringLiteral("Cidade: ") + cl("nome_cidade"), 25) + u' ' +
          TextoADireita(QStringLiteral("Fone: ") + cl("telefone"), 23));
    const auto s = c.exec(QStringLiteral("select codigo_servico, nome_servico, valor_total from ") +
                          t.sql(TabelaOrcamento::Orcamentos3) + QStringLiteral(" order by pk"));
    if (pm("trabalho_servico").trimmed() == u"S" && !s.isEmpty()) {
        linha(TextoAoCentro(QStringLiteral("Serviços"), 48));
        linha(traco48);
        linha(QStringLiteral("Codigo"));
        linha(QStringLiteral("Descricao                           Valor"));
        linha(traco48);
        for (int i = 0; i < s.rows(); ++i) {
            linha(s.text(i, 0).trimmed());
            linha(TextoAEsquerda(s.text(i, 1).trimmed(), 33) + TextoADireita(F(s.decimal(i, 2)), 10));
        }
    }
    linha(traco80);
    linha(TextoAoCentro(QStringLiteral("Produtos"), 80));
    linha(traco80);
    p.font().size = TextPrinter::FontSize::Condensed;
    linha(TextoAEsquerda(QStringLiteral("COD."), 13) + u' ' +
          TextoAEsquerda(QStringLiteral("Descricao do Produto"), 25) + u' ' +
          TextoAEsquerda(QStringLiteral("QTD"), 10) + u' ' + TextoAEsquerda(QStringLiteral("Uni Vis"), 20) +
          u' ' + TextoAEsquerda(QStringLiteral("Tot Vis"), 20) + QStringLiteral("  ") +
          TextoAEsquerda(QStringLiteral("Uni Prz"), 20) + u' ' +
          TextoAEsquerda(QStringLiteral("Tot Prz"), 20));
    linha(traco137);
    const auto pr = c.exec(QStringLiteral("select codigo_produto, nome_produto, qtd, valor_un_vista, "
                                          "valor_total_vista, valor_un_prazo, valor_total_prazo from ") +
                           t.sql(TabelaOrcamento::Orcamentos2) + QStringLiteral(" order by pk"));
    for (int i = 0; i < pr.rows(); ++i)
        linha(TextoAEsquerda(StrZero(pr.integerOr(i, QStringLiteral("codigo_produto"), 0), 13), 13) + u' ' +
              TextoAEsquerda(pr.text(i, 1), 25) + u' ' + TextoAEsquerda(Q(pr.decimal(i, 2)), 10) + u' ' +
              TextoAEsquerda(F(pr.decimal(i, 3)), 20) + u' ' + TextoAEsquerda(F(pr.decimal(i, 4)), 20) +
              u' ' + TextoAEsquerda(F(pr.decimal(i, 5)), 20) + u' ' +
              TextoAEsquerda(F(pr.decimal(i, 6)), 20));
    linha(traco137);
    p.font().size = TextPrinter::FontSize::Default;
    bool obs = false;
    for (const char* o : {"obs1", "obs2", "obs3", "obs4"})
        obs = obs || !cab(o).trimmed().isEmpty();
    if (obs) {
        linha(TextoAoCentro(QStringLiteral("Observações"), 80));
        linha(traco80);
        for (const char* o : {"obs1", "obs2", "obs3", "obs4"})
            linha(TextoAEsquerda(cab(o), 80));
    }
    linha(traco80);
    linha(TextoAEsquerda(QStringLiteral("VALOR TOTAL ==> "), 15) + QString(8, u' ') +
          TextoAEsquerda(QStringLiteral("VISTA: "), 7) +
          TextoAEsquerda(moeda(h.decimal(0, "total_vista")), 20) + QString(3, u' ') +
          TextoAEsquerda(QStringLiteral("PRAZO: "), 7) +
          TextoAEsquerda(moeda(h.decimal(0, "total_prazo")), 20));
    linha(traco80);
    linha(TextoAEsquerda(QStringLiteral("Vendedor: ") + cab("codigo_vendedor") + QStringLiteral(" - ") +
                             cab("nome_vendedor").trimmed(),
                         52));
    const QDate emissao = h.date(0, "emissao").value_or(QDate());
    linha(TextoAEsquerda(dados.cidadeEmpresa + QStringLiteral(" - ") + dados.estadoEmpresa +
                             QStringLiteral(", ") + QString::number(emissao.day()) + QStringLiteral(" de ") +
                             MesExtenso(emissao.month()) + QStringLiteral(" de ") +
                             QString::number(emissao.year()),
                         52));
    linha(traco80);
    for (const char* m : {"mensagem1", "mensagem2"})
        if (!pm(m).trimmed().isEmpty())
            linha(pm(m));
    while (p.currentLine() < 34)
        p.newLine(1);
    p.endDoc(false);
}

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
        jatoDeTinta->clear();
        relatorios->clear();
        *imprimir = pergunta(QStringLiteral("Imprimir O Orçamento ?"));
        if (!*imprimir)
            return;
        const auto par = c.exec(QStringLiteral("SELECT * FROM parametros_orcamento WHERE estacao = :pEst"),
                                {{QStringLiteral("pEst"), t.estacao()}});
        const QString codigo = par.isEmpty() ? QString() : par.text(0, QStringLiteral("impressora")).left(2);
        if (codigo != u"01" && codigo != u"03")
            return;
        for (qint64 v = 0; v < par.integerOr(0, QStringLiteral("numero_vias"), 1); ++v)
            *jatoDeTinta << pergunta(QStringLiteral("Deseja Imprimir Na Jato de Tinta/Laser ?"));
    };
    r.imprime = [imprimir, jatoDeTinta, relatorios, t, dados, alerta](db::Connection& c, qint64 numero) {
        if (!*imprimir)
            return;
        const db::Params e = {{QStringLiteral("pEst"), t.estacao()}};
        const auto par =
            c.exec(QStringLiteral("SELECT * FROM parametros_orcamento WHERE estacao = :pEst"), e);
        const QString codigo = par.isEmpty() ? QString() : par.text(0, QStringLiteral("impressora")).left(2);
        if (codigo == u"02") {
            const QStringList textos = TextosSlipRecibo(c, t, numero, dados);
            auto fecha = [&] {
                if (print::FechaPorta() < 1 && alerta)
                    alerta(QStringLiteral("Problemas Ao Fechar A Porta De Comunicação !"));
            };
            for (qint64 v = 0; v < par.integerOr(0, QStringLiteral("numero_vias"), 1); ++v) {
                fecha();
                if (print::IniciaPorta(par.text(0, QStringLiteral("porta")).trimmed()) < 1 && alerta)
                    alerta(QStringLiteral("Problemas Ao Abrir A Porta De Comunicação !"));
                for (const QString& x : textos)
                    print::FormataTX(x, 2, 0, 0, 0, 0);
                fecha();
            }
            return;
        }
        if (codigo == u"01" || codigo == u"03") {
            for (const bool jato : *jatoDeTinta) {
                if (jato) {
                    // Laid out now, so that a fault of the report rolls the booking back.
                    std::shared_ptr<report::Report> rel = RelatorioOrcamento(c, t, numero, dados);
                    rel->dump();
                    relatorios->push_back(std::move(rel));
                    continue;
                }
                print::TextPrinter p;
                if (codigo == u"03")
                    p.setPrinterName(par.text(0, QStringLiteral("outra_impressora")));
                ImprimeSlipMatricial(p, c, t, numero, dados);
            }
            return;
        }
        if (codigo != u"04")
            return;
        const auto caixa = c.exec(QStringLiteral("SELECT *FROM PARAMETROS_CAIXA WHERE ESTACAO =:pEst"), e);
        TDadosSlipOrcamento d = dados;
        d.enderecoCliente =
            !caixa.isEmpty() && caixa.text(0, QStringLiteral("extrato_cliente")).trimmed() == u"I";
        const QStringList linhas = LinhasSlipGenerico(c, t, numero, d);
        const qint64 vias = par.integerOr(0, QStringLiteral("numero_vias"), 1);
        for (qint64 v = 0; v < vias; ++v) {
            // The station's printer is the default only while the slip is sent, whatever happens.
            print::DefaultPrinterSwitch padrao(par.text(0, QStringLiteral("outra_impressora")).trimmed());
            print::RawPrinter raw;
            raw.openDoc(d.titulo);
            raw.sendBytes(QByteArray("\x1B@"));
            for (const QString& l : linhas)
                raw.sendData(l + QStringLiteral("\r\n"));
            raw.closeDoc();
        }
    };
    r.depois = [relatorios] {
        for (const auto& rel : *relatorios)
            report::execute(*rel);
        relatorios->clear();
    };
    return r;
}

TImpressaoOrcamento ImpressaoDaEstacao(TFrmInclusaoOrcamentos& f) {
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
    dados.margem = CodigoMargem(f.total_margem_lucro);
    dados.titulo = f.windowTitle();
    return ImpressaoOrcamento(
        f.Tabelas(), dados, [](const QString& s) { return Pergunta(s); },
        [](const QString& s) { Alerta(s); });
}

} // namespace tulvar::quotes
