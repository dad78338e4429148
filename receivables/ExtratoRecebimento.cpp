/*
 * Prints one customer's open installments by one of two paths, chosen by the user's answer to a
 * question. The page path reads `receber` afresh: `RelatorioExtrato` lays out the bands and
 * `PreparaRelatorioExtrato` then binds data and parameters to them by name. The voucher path reads
 * the station's printer and options, then the address if the options ask for it, and
 * `ComprovanteExtrato` turns these and the caller's own list into lines. The two can therefore
 * differ when that list isn't what the table holds.
 */
#include "receivables/ExtratoRecebimento.h"

#include "parties/QuadroRelatorio.h"
#include "platform/core/Clock.h"
#include "platform/report/Render.h"
#include "receivables/RelatorioRecebimento.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_texto.h"

namespace tulvar::receivables {

using namespace tulvar::report;

namespace {

const QString kCabecalho1 = QStringLiteral("Emissão    Documento    Vencimento Valor Debito");
// The dash groups are 10, 12, 10 and 13 wide with single blanks between, 48 columns in all, and
// agree with the 11, 13, 11 and 13 of `LinhaParcela`. Change these widths together, or the figures
// drift from their headings.
const QString kCabecalho2 = QStringLiteral("---------- ------------ ---------- -------------");

QString Regua() {
    return Replicate(QStringLiteral("-"), kLarguraComprovante);
}

// A missing date becomes an empty text that still takes its column's width in `LinhaParcela`, so
// the columns after it keep their places.
QString DataOuVazio(const std::optional<QDate>& d) {
    return d ? DataComprovante(*d) : QString();
}

QString NumeroOuVazio(const std::optional<qint64>& n) {
    return n ? QString::number(*n) : QString();
}

// emission left in 11, document/installment left in 13, due date left in 11, value right in 13
QString LinhaParcela(const TParcelaReceber& p, const std::optional<qint64>& documento, const Decimal& valor) {
    // The slash is written even without a number: document 120 with `abc` "A" reads "120/A", and
    // no document reads "/A".
    return TextoAEsquerda(DataOuVazio(p.emissao), 11) +
           TextoAEsquerda(NumeroOuVazio(documento) + QStringLiteral("/") + p.abc, 13) +
           TextoAEsquerda(DataOuVazio(p.vencimento), 11) + TextoADireita(ValorComprovante(valor), 13);
}

} // namespace

TOpcoesExtrato LeOpcoesExtrato(db::Connection& c, int estacao) {
    const db::Result r = c.exec(QStringLiteral("SELECT * FROM parametros_caixa WHERE estacao = :pEst"),
                                {{QStringLiteral("pEst"), estacao}});
    TOpcoesExtrato o;
    // A station without a row keeps the struct's defaults: today's values, no address, installment
    // rows shown.
    if (r.isEmpty())
        return o;
    // Compared without regard to case or outer blanks; other text, or none, leaves `nominal`
    // false.
    o.nominal = r.text(0, QStringLiteral("extrato"))
                    .trimmed()
                    .compare(QLatin1String("Imprime Valor Nominal"), Qt::CaseInsensitive) == 0;
    // Case counts here: a lowercase "i" leaves the address out.
    o.endereco = r.text(0, QStringLiteral("extrato_cliente")).trimmed() == u"I";
    // Unset, as the columns' defaults.
    o.parcelas = r.flag(0, QStringLiteral("recibo_extrato")).value_or(true);
    o.tornaPadrao = r.flag(0, QStringLiteral("seta_impressora_padrao")).value_or(true);
    return o;
}

// A code that isn't a number, or that no customer has, gives empty fields and no error. The caller
// still prints the block then, as blank lines.
TEnderecoCliente LeEnderecoCliente(db::Connection& c, const QString& codigo) {
    bool ok = false;
    const qint64 n = codigo.trimmed().toLongLong(&ok);
    TEnderecoCliente e;
    if (!ok)
        return e;
    const db::Result r = c.exec(
        QStringLiteral("select endereco, bairro, nome_cidade, telefone from clientes where codigo = :wCod"),
        {{QStringLiteral("wCod"), n}});
    if (r.isEmpty())
        return e;
    // Read by position, so the indexes 0 to 3 must follow the column order of the select above.
    e.endereco = r.text(0, 0);
    e.bairro = r.text(0, 1);
    e.nome_cidade = r.text(0, 2);
    e.telefone = r.text(0, 3);
    return e;
}

// Builds the voucher in memory from top to bottom; printing is left to `ImprimeComprovante`.
// `saida` picks the variant: `Bruta` adds the company's address and phone and may drop the
// installment rows, while the others carry just the company's name.
TComprovante ComprovanteExtrato(TSaidaComprovante saida, const TDadosExtrato& dados,
                                const QList<TParcelaReceber>& parcelas, const TOpcoesExtrato& opcoes,
                                const std::optional<TEnderecoCliente>& endereco, const QDateTime& agora,
                                int linhasPular) {
    const bool bruta = saida == TSaidaComprovante::Bruta;
    const bool bobina = saida == TSaidaComprovante::Bobina;
    TComprovante c;
    c.documento = dados.titulo;
    c.avanco = linhasPular;
    c.fonte = true;
    c.tornaPadrao = opcoes.tornaPadrao;
    c.corteAposAvanco = true;
    c.linha(Regua()).linha(QString());
    const TConfigSistema& e = dados.empresa;
    if (bruta)
        c.linha(TextoAoCentro(e.NomeEmpresa, kLarguraComprovante))
            .linha(TextoAoCentro(e.DadosAdicionais.EndEmpresa, kLarguraComprovante))
            .linha(TextoAoCentro(e.DadosAdicionais.TelefoneEmpresa, kLarguraComprovante));
    else
        c.linha(TextoAoCentro(e.NomeEmpresa, bobina ? 23 : kLarguraComprovante));
    c.linha(QString());
    if (bruta) {
        c.linha(TextoAoCentro(QStringLiteral("EXTRATO DEBITO"), kLarguraComprovante));
    } else {
        c.linha(TextoAoCentro(QStringLiteral("Extrato Debito"), bobina ? kLarguraTituloBobina : 28), true);
        // Acts on the last line added, which is the title, so it must stay right after it; a line
        // put in between would get the flag instead.
        c.linhas.last().grande = !bobina;
    }
    c.linha(QString());
    c.linha(TextoAEsquerda(QStringLiteral("Data: ") + DataComprovante(agora.date()), 20) +
            TextoADireita(QStringLiteral("Hora: ") + HoraComprovante(agora.time()), 28))
        .linha(QString());
    c.linha(QStringLiteral("Cliente: ") + dados.codigo_cliente).linha(dados.nome_cliente);
    if (endereco)
        c.linha(endereco->endereco)
            .linha(endereco->bairro + QStringLiteral(" ") + endereco->nome_cidade)
            .linha(endereco->telefone);
    // The `parcelas` option counts only for `Bruta`; the other outputs list the rows whatever it
    // says.
    const bool linhas = !bruta || opcoes.parcelas;
    c.linha(QString());
    if (linhas)
        c.linha(kCabecalho1).linha(kCabecalho2);
    Decimal total;
    for (const TParcelaReceber& p : parcelas) {
        // One figure feeds both the row and the total, so they can't disagree: an installment with
        // `valor` 100,00 and `tmp_valor` 103,00 counts as 100,00 in both when `nominal` is set,
        // and as 103,00 in both otherwise.
        const Decimal valor = opcoes.nominal ? p.valor : p.tmp_valor;
        // Added outside the test for rows, so the total covers the whole list even when no row is
        // printed.
        total += valor;
        if (linhas)
            c.linha(LinhaParcela(p, bobina ? p.documento : p.documento_vendas, valor));
    }
    // Without rows there are no columns to close, so a plain full-width rule stands in for the
    // column rule.
    c.linha(linhas ? kCabecalho2 : Regua());
    // The label takes 35 columns and the amount 13, which puts the total right under the value
    // column.
    c.linha(QStringLiteral("Total ---------------------------> ") +
            TextoADireita(ValorComprovante(total), 13));
    c.linha(QString());
    if (!bruta)
        c.linha(Regua());
    return c;
}

// Sets out the page without touching the database. The parameter and view names used here have to
// match those set in `PreparaRelatorioExtrato`.
Report RelatorioExtrato() {
    Report r(QStringLiteral("ExtratoRecebimentoConta2"));
    PageLayout& p = r.addPage(PageSize::a4());
    const double w = p.bodyWidth();

    Band topo(62);
    CabecalhoLojaRecebimento(topo, w, false);
    topo << Texto(lit(QStringLiteral("Extrato")), 0, 29, w, 14, true).center()
         << Texto(lit(QStringLiteral("Data: ")) + var(Variable::DateShort) + lit(QStringLiteral(" Hora: ")) +
                      var(Variable::TimeLong),
                  0, 36, w / 2)
         << Texto(lit(QStringLiteral("Impresso em: ")) + var(Variable::DateLong), w / 2, 36, w / 2).right()
         << Texto(lit(QStringLiteral("Vendedor:")), 0, 42, 20, 9, true)
         << Texto(param(QStringLiteral("codigo_vendedor")) + lit(QStringLiteral(" - ")) +
                      param(QStringLiteral("nome_vendedor")),
                  21, 42, w - 21)
         << Texto(lit(QStringLiteral("Cliente:")), 0, 47, 20, 9, true)
         << Texto(param(QStringLiteral("codigo_cliente")) + lit(QStringLiteral(" - ")) +
                      param(QStringLiteral("nome_cliente")),
                  21, 47, w - 21)
         << Texto(lit(QStringLiteral("Parcelas Restantes")), 0, 55, w, 10, true);
    p.add(topo);

    const Format& dinheiro = parties::FormatoDinheiro();
    Band colunas(7);
    // The left edges 0, 20, 45, 68, 99, 117, 140 and 165 and their widths come back in the detail
    // band below, so move a heading and its field together. The last column takes whatever width
    // remains after 165.
    colunas << parties::Rotulo("Emissão", 0, 1, 19) << parties::Rotulo("Documento", 20, 1, 24)
            << parties::Rotulo("Vencimento", 45, 1, 21)
            << parties::Rotulo("Valor do Débito", 68, 1, 30).right()
            << parties::Rotulo("Dias Atrs.", 99, 1, 17).right()
            << parties::Rotulo("Valor Juros", 117, 1, 22).right()
            << parties::Rotulo("Rec. Parcial", 140, 1, 24).right()
            << parties::Rotulo("Valor Parcela", 165, 1, w - 165).right() << hline(0, 6.5, w);
    Band linha(5.5);
    linha << parties::Campo(QStringLiteral("emissao"), 0, 0.3, 19, Format::shortDate())
          << text(field(QStringLiteral("documento")) + lit(QStringLiteral("/")) +
                      field(QStringLiteral("abc")),
                  20, 0.3, 24, 5)
                 .font(arial(9))
          << parties::Campo(QStringLiteral("vencimento"), 45, 0.3, 21, Format::shortDate())
          << parties::Campo(QStringLiteral("tmp_valor"), 68, 0.3, 30, dinheiro).right()
          << parties::Campo(QStringLiteral("tmp_dias"), 99, 0.3, 17).right()
          << parties::Campo(QStringLiteral("tmp_juros"), 117, 0.3, 22, dinheiro).right()
          << parties::Campo(QStringLiteral("valor_t_parc"), 140, 0.3, 24, dinheiro).right()
          << parties::Campo(QStringLiteral("valor_parcela"), 165, 0.3, w - 165, dinheiro).right();
    DataBand receber(QStringLiteral("Receber"));
    receber.withHeader(colunas).withDetail(linha).withFooter(TotaisParcelasRestantes(w));
    // Keeps the section on the page for a customer with nothing open.
    receber.printWhenEmpty = true;
    p.add(receber);
    p.pageFooter = RodapePaginasRecebimento(w);
    return r;
}

Report PreparaRelatorioExtrato(db::Connection& c, int estacao, const TDadosExtrato& dados,
                               const TParametros* parametrosNFE) {
    Report r = RelatorioExtrato();
    bool ok = false;
    const qint64 cliente = dados.codigo_cliente.toLongLong(&ok);
    // A code that isn't a number is bound as NULL, and since comparing with NULL matches no row,
    // the section comes out empty; binding the failed conversion's 0 would look for customer 0
    // instead. `valor_parcela` is computed here because the detail band reads it as a field.
    r.bind(QStringLiteral("Receber"),
           c.exec(QStringLiteral(
                      "SELECT *, (valor_t_parc+valor) as valor_parcela FROM RECEBER "
                      "WHERE CODIGO_CLIENTE =:wCOD AND RECEBIDO = 'N' order by documento, vencimento, "
                      "lancamento"),
                  {{QStringLiteral("wCOD"), ok ? QVariant(cliente) : QVariant()}}));
    const QString logomarca = LigaLojaRecebimento(r, c, estacao, parametrosNFE);
    r.setParam(QStringLiteral("codigo_cliente"), dados.codigo_cliente);
    r.setParam(QStringLiteral("nome_cliente"), dados.nome_cliente);
    r.setParam(QStringLiteral("codigo_vendedor"), dados.codigo_vendedor);
    r.setParam(QStringLiteral("nome_vendedor"), dados.nome_vendedor);
    // The returned text only decides whether a logo is shown; the picture itself comes from
    // `dados.logo`.
    if (!logomarca.trimmed().isEmpty())
        r.setParam(QStringLiteral("pLogo"), dados.logo);
    return r;
}

// The question comes first, so the page path never reads the station's printer settings.
// `parcelas` serves only the voucher, and `pai` and `parametrosNFE` only the page report.
void ImprimeExtrato(db::Connection& c, int estacao, const TDadosExtrato& dados,
                    const QList<TParcelaReceber>& parcelas, const TParametros* parametrosNFE, QWidget* pai) {
    if (Pergunta(QStringLiteral("Deseja Imprimir na Impressora Tinta/Laser?"))) {
        Report r = PreparaRelatorioExtrato(c, estacao, dados, parametrosNFE);
        report::execute(r, pai);
        return;
    }
    const TImpressoraCaixa impressora = LeImpressoraCaixa(c, estacao);
    const TSaidaComprovante saida = SaidaComprovante(impressora.impressora);
    // With no usable output the call ends quietly, before the options and the address are read.
    if (saida == TSaidaComprovante::Nenhuma)
        return;
    const TOpcoesExtrato opcoes = LeOpcoesExtrato(c, estacao);
    std::optional<TEnderecoCliente> endereco;
    if (opcoes.endereco)
        endereco = LeEnderecoCliente(c, dados.codigo_cliente);
    ImprimeComprovante(impressora, ComprovanteExtrato(saida, dados, parcelas, opcoes, endereco, Clock::now(),
                                                      impressora.numero_linhas_pular));
}

} // namespace tulvar::receivables
