// The quote's text slips: the raw 48-column text of code "04", the receipt printer's texts of
// code "02" and the 80-column dot-matrix page of codes "01"/"03", as the booking prints them and,
// with their differences, as the maintenance reprints a stored quote.

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/print/TextPrinter.h"
#include "quotes/ImpressaoOrcamento.h"
#include "shell/funcoes_texto.h"
#include "shell/funcoes_validacao.h"

namespace tulvar::quotes {

namespace {

// Money as text with two decimals, halves rounded up: 12.345 is rounded to 12.35. A missing value
// prints as zero, so the callers need not test for null.
QString F(const std::optional<Decimal>& v) {
    return formatDecimal(v.value_or(Decimal()), 2, Rounding::HalfUp);
}
QString Q(const std::optional<Decimal>& v) {
    return v.value_or(Decimal()).normalized().toString().replace(u'.', u',');
}
// Fills a product code with zeros on the left to 13 characters: "789" gets ten zeros in front. A
// code of 13 or more characters is returned whole, never cut, and an empty one becomes 13 zeros.
QString CodigoZerado(const QString& codigo) {
    const QString c = codigo.trimmed();
    return c.size() >= 13 ? c : QString(13 - c.size(), u'0') + c;
}
QString Traco(int n) {
    return Replicate(QStringLiteral("-"), n);
}
// A missing issue date becomes an invalid QDate, whose text is empty, so the label prints with
// nothing after it.
QString Emissao(const db::Result& h) {
    return h.date(0, "emissao").value_or(QDate()).toString(QStringLiteral("dd/MM/yyyy"));
}
// The number beside "ORCAMENTO: ", with the margin code only on the booking's slip.
QString NumeroComMargem(const db::Result& h, const TDadosSlipOrcamento& dados) {
    const QString n = h.text(0, QStringLiteral("numero"));
    return dados.manutencao ? n : n + u'-' + dados.margem;
}
// The header is read from the stored orcamentos1 in both modes, even while the booking takes its
// lines from the station's tables. The quote must therefore be stored under this number before a
// slip is made.
db::Result Cabecalho(db::Connection& c, qint64 numero) {
    return c.exec(QStringLiteral("select * from orcamentos1 where numero = :pNum"),
                  {{QStringLiteral("pNum"), numero}});
}
// The station may have no row here. Callers read the result through a small lambda that gives an
// empty string in that case, so a station without parameters still prints.
db::Result Parametros(db::Connection& c, const TTabelasOrcamento& t) {
    return c.exec(QStringLiteral("SELECT * FROM parametros_orcamento WHERE estacao = :pEst"),
                  {{QStringLiteral("pEst"), t.estacao()}});
}
// Blanks alone do not count as an observation. One filled field is enough for true, and the fields
// after it are then not read.
bool TemObservacao(const db::Result& h) {
    bool obs = false;
    for (const char* o : {"obs1", "obs2", "obs3", "obs4"})
        obs = obs || !h.text(0, QLatin1String(o)).trimmed().isEmpty();
    return obs;
}

} // namespace

// Gives the slips one way to read lines from either source: the stored tables filtered by number
// for the maintenance, or the station's own tables, read whole, for the booking. colunas goes into
// the statement as it stands, and its order fixes the column indexes that the callers use, so a
// change there must be made in both places.
db::Result LeTabelaSlip(db::Connection& c, const TTabelasOrcamento& t, qint64 numero,
                        const TDadosSlipOrcamento& dados, TabelaOrcamento tabela, const QString& colunas) {
    static const char* const base[] = {"orcamentos1", "orcamentos2", "orcamentos3"};
    QString sql = QStringLiteral("select ") + colunas + QStringLiteral(" from ");
    db::Params p;
    if (dados.manutencao) {
        // The table name is picked by the enum's integer value, so the order of base must match
        // the order of TabelaOrcamento.
        sql += QLatin1String(base[int(tabela)]) + QStringLiteral(" where numero = :pNum");
        p = {{QStringLiteral("pNum"), numero}};
    } else {
        sql += t.sql(tabela);
    }
    // Lines come out in pk order; without this the database may return them in any order.
    if (tabela != TabelaOrcamento::Orcamentos1)
        sql += QStringLiteral(" order by pk");
    return c.exec(sql, p);
}

// Returns the slip as one entry per line, with no line endings. Fields set side by side are sized
// to share the 48 columns: 25 + 23 for number and date, 33 + 5 + 10 for a product, 34 + 14 for a
// total. The manutencao flag changes the spacing, the place and detail of the services, and the
// source of the lines.
QStringList LinhasSlipGenerico(db::Connection& c, const TTabelasOrcamento& t, qint64 numero,
                               const TDadosSlipOrcamento& dados) {
    const bool m = dados.manutencao;
    const auto h = Cabecalho(c, numero);
    const auto par = Parametros(c, t);
    auto p = [&](const char* col) { return par.isEmpty() ? QString() : par.text(0, QLatin1String(col)); };
    auto cab = [&](const char* col) { return h.text(0, QLatin1String(col)); };
    QStringList l;
    if (m)
        l << Traco(46) << QString();
    l << TextoAoCentro(dados.nomeEmpresa, 48) << TextoAoCentro(dados.endEmpresa, 48)
      << TextoAoCentro(dados.telefoneEmpresa, 48) << QString();
    l << TextoAEsquerda(QStringLiteral("ORCAMENTO: ") + NumeroComMargem(h, dados), 25) +
             TextoADireita(QStringLiteral("Emissao: ") + Emissao(h), 23)
      << QString();
    l << TextoAoCentro(QStringLiteral("Sem Valor Fiscal"), 48) << QString();
    l << TextoAEsquerda(QStringLiteral("Cliente: ") + cab("codigo_cliente") + QStringLiteral(" - ") +
                            cab("nome_cliente").trimmed(),
                        48);
    if (m)
        l << QString();
    // The address is optional here, and the customer is queried only when it is wanted. A quote
    // without a customer code asks for -1; if no row comes back, the labels still print with empty
    // values, so the number of lines does not change.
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
    // Read once for both modes and used by index further down: 0 code, 1 name, 2 total, 3 unit
    // value, 4 quantity. The booking's block uses the first three and the maintenance's all five.
    const auto s = LeTabelaSlip(c, t, numero, dados, TabelaOrcamento::Orcamentos3,
                                QStringLiteral("codigo_servico, nome_servico, valor_total, valor_un, qtd"));
    // The booking's slip lists the services first, whenever there are any.
    if (!m && !s.isEmpty()) {
        l << TextoAoCentro(QStringLiteral("Servicos"), 48) << Traco(48) << QStringLiteral("Codigo")
          << QStringLiteral("Descricao                           Valor") << Traco(48);
        for (int i = 0; i < s.rows(); ++i)
            l << s.text(i, 0).trimmed()
              << TextoAEsquerda(s.text(i, 1).trimmed(), 33) + TextoADireita(F(s.decimal(i, 2)), 10);
        l << QString() << Traco(48) << QString();
    }
    l << TextoAoCentro(QStringLiteral("Produtos"), 48) << Traco(48) << QStringLiteral("Codigo")
      << QStringLiteral("Descricao                          QTD  Val. Un.") << Traco(48);
    // The unit price on this slip is the valor_un_prazo one, while TextosSlipRecibo prints
    // valor_un_vista under the same "Val. Un." heading.
    const auto pr = LeTabelaSlip(c, t, numero, dados, TabelaOrcamento::Orcamentos2,
                                 QStringLiteral("codigo_produto, nome_produto, qtd, valor_un_prazo"));
    for (int i = 0; i < pr.rows(); ++i)
        l << CodigoZerado(pr.text(i, 0))
          << TextoAEsquerda(pr.text(i, 1).trimmed(), 33) + TextoADireita(Q(pr.decimal(i, 2)), 5) +
                 TextoADireita(F(pr.decimal(i, 3)), 10);
    // The maintenance's slip: the services after the products, only for a station that works with
    // services, each with its unit value and quantity.
    if (m) {
        l << Traco(48) << QString();
        if (p("trabalho_servico").trimmed() == u"S" && !s.isEmpty()) {
            l << TextoAoCentro(QStringLiteral("Servicos"), 48) << Traco(48)
              << QStringLiteral("Codigo        Descricao ")
              << QStringLiteral("Val. Un.     x     QTD     =     Val. Total") << Traco(48);
            // Each service takes two lines: code and name in 9 + 38 columns, then unit value,
            // quantity and total in three centred fields of 13.
            for (int i = 0; i < s.rows(); ++i)
                l << TextoAEsquerda(s.text(i, 0), 9) + TextoAEsquerda(s.text(i, 1), 38)
                  << TextoAoCentro(Q(s.decimal(i, 3)), 13) + u'x' + TextoAoCentro(Q(s.decimal(i, 4)), 13) +
                         TextoAoCentro(F(s.decimal(i, 2)), 13);
        }
    }
    // Once one observation is filled, all four are printed, so an empty one between two others
    // keeps its place as a blank line.
    if (TemObservacao(h)) {
        l << Traco(48) << TextoAoCentro(QStringLiteral("Observações"), 48) << Traco(48);
        for (const char* o : {"obs1", "obs2", "obs3", "obs4"})
            l << TextoAEsquerda(cab(o), 48);
    }
    l << Traco(48);
    l << TextoAEsquerda(QStringLiteral("Valor Total A Prazo..........:"), 34) +
             TextoADireita(F(h.decimal(0, "total_prazo")), 14);
    l << TextoAEsquerda(QStringLiteral("Valor Total A Vista..........:"), 34) +
             TextoADireita(F(h.decimal(0, "total_vista")), 14);
    l << TextoAEsquerda(QStringLiteral("Precos Validos Para ") + p("qtd_dias_validade_precos") +
                            QStringLiteral(" Dia(s)"),
                        48);
    if (m)
        l << QString();
    // The messages go out as stored, without being fitted to 48 columns; a blank one adds no line.
    for (const char* msg : {"mensagem1", "mensagem2"})
        if (!p(msg).trimmed().isEmpty())
            l << p(msg);
    // The station sets how many blank lines end the slip: 3 adds three empty entries. A missing
    // row or value counts as 0, and a zero or negative number adds none.
    const qint64 pular = par.isEmpty() ? 0 : par.integerOr(0, QStringLiteral("numero_linhas_pular"), 0);
    for (qint64 i = 0; i < pular; ++i)
        l << QString();
    return l;
}

// Returns pieces of text to be sent in order, not plain lines: the endings are part of each piece,
// and a doubled fim leaves a blank line after it. This slip is shorter than the one of
// LinhasSlipGenerico: it has no services, observations or customer address, and it gives the "A
// Vista" total before the "A Prazo" one.
QStringList TextosSlipRecibo(db::Connection& c, const TTabelasOrcamento& t, qint64 numero,
                             const TDadosSlipOrcamento& dados) {
    const auto h = Cabecalho(c, numero);
    const auto par = Parametros(c, t);
    auto p = [&](const char* col) { return par.isEmpty() ? QString() : par.text(0, QLatin1String(col)); };
    auto cab = [&](const char* col) { return h.text(0, QLatin1String(col)); };
    const QString fim = QStringLiteral("\r\n");
    const QString tab = QStringLiteral("\t6\t6");
    QStringList x;
    // The maintenance heads its slip with the company name alone.
    if (dados.manutencao)
        x << TextoAoCentro(dados.nomeEmpresa, 48) + fim + fim;
    else
        x << TextoAoCentro(dados.nomeEmpresa, 48) + tab << TextoAoCentro(dados.endEmpresa, 48) + tab
          << TextoAoCentro(dados.telefoneEmpresa, 48) + fim + fim;
    x << TextoAEsquerda(QStringLiteral("Orcamento: ") + NumeroComMargem(h, dados), 25) +
             TextoADireita(QStringLiteral("Emissao: ") + Emissao(h), 23) + fim + fim;
    x << TextoAoCentro(QStringLiteral("Sem Valor Fiscal"), 48) + fim + fim;
    x << TextoAEsquerda(QStringLiteral("Cliente: ") + cab("codigo_cliente") + QStringLiteral(" - ") +
                            cab("nome_cliente").trimmed(),
                        48) +
             fim;
    x << TextoAEsquerda(QStringLiteral("Vendedor: ") + cab("codigo_vendedor") + QStringLiteral(" - ") +
                            cab("nome_vendedor").trimmed(),
                        48) +
             fim + fim;
    x << TextoAoCentro(QStringLiteral("Produtos"), 48) + fim << Traco(48) + fim
      << QStringLiteral("Codigo") + fim
      << QStringLiteral("Descricao                          QTD  Val. Un.") + fim << Traco(48) + fim;
    // Products are priced by valor_un_vista here. The fields of 33 + 5 + 10 fill the 48 columns
    // under the heading above, so a change of width must be made in both.
    const auto pr = LeTabelaSlip(c, t, numero, dados, TabelaOrcamento::Orcamentos2,
                                 QStringLiteral("codigo_produto, nome_produto, qtd, valor_un_vista"));
    for (int i = 0; i < pr.rows(); ++i)
        x << CodigoZerado(pr.text(i, 0)) + fim
          << TextoAEsquerda(pr.text(i, 1).trimmed(), 33) + TextoADireita(Q(pr.decimal(i, 2)), 5) +
                 TextoADireita(F(pr.decimal(i, 3)), 10) + fim;
    x << Traco(48) + fim;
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
    // The last piece starts with a space, so it is never empty even when no lines are to be
    // skipped. With 2 lines to skip it is a space followed by two line ends, sent as one piece.
    QString pular = QStringLiteral(" ");
    const qint64 n = par.isEmpty() ? 0 : par.integerOr(0, QStringLiteral("numero_linhas_pular"), 0);
    for (qint64 i = 0; i < n; ++i)
        pular += fim;
    x << pular;
    return x;
}

// Prints directly on p instead of returning text. Header, parameters and customer are read first,
// then the page is set up, and only after beginDoc succeeds are lines printed, with the service
// and product rows fetched as their sections are reached. The font size is state kept on the
// printer, so a section that changes it must set it back for the next one.
void ImprimeSlipMatricial(print::TextPrinter& p, db::Connection& c, const TTabelasOrcamento& t, qint64 numero,
                          const TDadosSlipOrcamento& dados) {
    using print::TextPrinter;
    const auto h = Cabecalho(c, numero);
    const auto par = Parametros(c, t);
    auto pm = [&](const char* col) { return par.isEmpty() ? QString() : par.text(0, QLatin1String(col)); };
    auto cab = [&](const char* col) { return h.text(0, QLatin1String(col)); };
    // The customer is always looked up here, whatever enderecoCliente says, because the heading
    // shows the registered address and telephone. With no row, those fields print empty.
    const auto k = c.exec(QStringLiteral("select * from clientes where codigo = :nCod"),
                          {{QStringLiteral("nCod"), h.integer(0, "codigo_cliente").value_or(-1)}});
    auto cl = [&](const char* col) { return k.isEmpty() ? QString() : k.text(0, QLatin1String(col)); };
    // The text lines of the page all go through this helper, each starting at position 0; only
    // blank lines use newLine directly.
    auto linha = [&p](const QString& x) { p.print(0, x); };
    const QString traco80 = Traco(80);
    const QString traco137 = Traco(137);
    // A QString, not the builder: a builder would refer to this lambda's temporaries.
    auto moeda = [](const std::optional<Decimal>& v) -> QString { return QStringLiteral("R$") + F(v); };

    // The paper differs by mode, 48 for the maintenance and 66 for the booking, and is set
    // together with quality and spacing before the document begins.
    p.paper() = TextPrinter::Paper{80, dados.manutencao ? 48 : 66, false};
    p.setQuality(TextPrinter::Quality::Draft);
    p.setLineSpacing(TextPrinter::LineSpacing::Lpi6);
    // p belongs to the caller, so the font is put back to its defaults in case earlier printing
    // changed it.
    p.font() = TextPrinter::Font{};
    // When the document cannot be started, nothing is printed and endDoc is not called.
    if (!p.beginDoc())
        return;
    // Large type is for the company name alone; the lines below are measured for the default size.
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
    // The maintenance names the customer as registered, the booking as typed on the quote.
    const QString nomeCliente = dados.manutencao ? cl("nome") : cab("nome_cliente");
    // The code comes from the customer row, not from the quote: without a row it prints as 0
    // filled to 5 digits, even if the quote holds a code.
    linha(TextoAEsquerda(QStringLiteral("Cliente: ") +
                             StrZero(k.isEmpty() ? 0 : k.integerOr(0, "codigo", 0), 5) +
                             QStringLiteral(" - ") + nomeCliente.trimmed(),
                         60));
    // The hour is that of the printing, taken from Clock, so a reprint shows a new one. The fields
    // of 60 + 20 fill the 80 columns, as do 30 + 25 + 23 with their two spaces on the next line.
    linha(TextoAEsquerda(QStringLiteral("Endereco: ") + cl("endereco"), 60) +
          TextoADireita(QStringLiteral("Hora: ") + Clock::time().toString(QStringLiteral("hh:mm:ss")), 20));
    linha(TextoAEsquerda(QStringLiteral("Bairro: ") + cl("bairro"), 30) + u' ' +
          TextoAEsquerda(QStringLiteral("Cidade: ") + cl("nome_cidade"), 25) + u' ' +
          TextoADireita(QStringLiteral("Fone: ") + cl("telefone"), 23));
    const auto s = LeTabelaSlip(c, t, numero, dados, TabelaOrcamento::Orcamentos3,
                                QStringLiteral("codigo_servico, nome_servico, valor_total"));
    // On this page the station's "S" decides in both modes whether services appear, while the
    // booking's slip in LinhasSlipGenerico lists them without asking. The block keeps the
    // 48-column layout of the slips, though the page is 80 wide.
    if (pm("trabalho_servico").trimmed() == u"S" && !s.isEmpty()) {
        linha(TextoAoCentro(QStringLiteral("Serviços"), 48));
        linha(Traco(48));
        linha(QStringLiteral("Codigo"));
        linha(QStringLiteral("Descricao                           Valor"));
        linha(Traco(48));
        for (int i = 0; i < s.rows(); ++i) {
            linha(s.text(i, 0).trimmed());
            linha(TextoAEsquerda(s.text(i, 1).trimmed(), 33) + TextoADireita(F(s.decimal(i, 2)), 10));
        }
    }
    linha(traco80);
    linha(TextoAoCentro(QStringLiteral("Produtos"), 80));
    linha(traco80);
    // The product fields alone take 13 + 25 + 10 + 4 * 20 = 128 columns, too many for the 80 of
    // the default size. Condensed type therefore stays on from the headings to the closing rule of
    // 137 dashes.
    p.font().size = TextPrinter::FontSize::Condensed;
    linha(TextoAEsquerda(QStringLiteral("COD."), 13) + u' ' +
          TextoAEsquerda(QStringLiteral("Descricao do Produto"), 25) + u' ' +
          TextoAEsquerda(QStringLiteral("QTD"), 10) + u' ' + TextoAEsquerda(QStringLiteral("Uni Vis"), 20) +
          u' ' + TextoAEsquerda(QStringLiteral("Tot Vis"), 20) + QStringLiteral("  ") +
          TextoAEsquerda(QStringLiteral("Uni Prz"), 20) + u' ' +
          TextoAEsquerda(QStringLiteral("Tot Prz"), 20));
    linha(traco137);
    // Columns 3 to 6 are unit and total by "vista", then unit and total by "prazo", in the order
    // of the headings above; the loop reads them by index.
    const auto pr = LeTabelaSlip(c, t, numero, dados, TabelaOrcamento::Orcamentos2,
                                 QStringLiteral("codigo_produto, nome_produto, qtd, valor_un_vista, "
                                                "valor_total_vista, valor_un_prazo, valor_total_prazo"));
    for (int i = 0; i < pr.rows(); ++i)
        linha(TextoAEsquerda(StrZero(pr.integerOr(i, QStringLiteral("codigo_produto"), 0), 13), 13) + u' ' +
              TextoAEsquerda(pr.text(i, 1), 25) + u' ' + TextoAEsquerda(Q(pr.decimal(i, 2)), 10) + u' ' +
              TextoAEsquerda(F(pr.decimal(i, 3)), 20) + u' ' + TextoAEsquerda(F(pr.decimal(i, 4)), 20) +
              u' ' + TextoAEsquerda(F(pr.decimal(i, 5)), 20) + u' ' +
              TextoAEsquerda(F(pr.decimal(i, 6)), 20));
    linha(traco137);
    // Back to the default size before the observations and totals, which are laid out for 80
    // columns again.
    p.font().size = TextPrinter::FontSize::Default;
    if (TemObservacao(h)) {
        linha(TextoAoCentro(QStringLiteral("Observações"), 80));
        linha(traco80);
        for (const char* o : {"obs1", "obs2", "obs3", "obs4"})
            linha(TextoAEsquerda(cab(o), 80));
    }
    linha(traco80);
    // The widths add up to the full line: 15 + 8 + 7 + 20 + 3 + 7 + 20 = 80.
    linha(TextoAEsquerda(QStringLiteral("VALOR TOTAL ==> "), 15) + QString(8, u' ') +
          TextoAEsquerda(QStringLiteral("VISTA: "), 7) +
          TextoAEsquerda(moeda(h.decimal(0, "total_vista")), 20) + QString(3, u' ') +
          TextoAEsquerda(QStringLiteral("PRAZO: "), 7) +
          TextoAEsquerda(moeda(h.decimal(0, "total_prazo")), 20));
    linha(traco80);
    linha(TextoAEsquerda(QStringLiteral("Vendedor: ") + cab("codigo_vendedor") + QStringLiteral(" - ") +
                             cab("nome_vendedor").trimmed(),
                         52));
    // The closing place and date use the quote's issue date, not the day of printing, so a reprint
    // of a stored quote keeps its original date.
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

} // namespace tulvar::quotes
