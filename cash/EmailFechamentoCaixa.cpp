/*
 * Turns a closed cash session into the subject and HTML body of a mail; nothing here sends it.
 * LeEmailFechamentoCaixa alone reads the database, and the caller decides from its answer whether
 * to build the texts. The two builders work from their arguments only: the subject carries the
 * date passed for the session, while the body prints the moment of writing. The body formats its
 * amounts in one way and lays them out through one table helper.
 */
#include "cash/EmailFechamentoCaixa.h"

#include <QList>

#include <utility>

using tulvar::Decimal;
using tulvar::db::Connection;

namespace {

using TLinhaEmail = std::pair<const char*, QString>;

// Title, labels and values go into the HTML unchanged, so stored text must be escaped before it is
// passed here. Title and labels are UTF-8 literals, hence fromUtf8 for their accents.
QString Tabela(const char* titulo, const QList<TLinhaEmail>& linhas) {
    QString t = QStringLiteral("<table width=\"300\" border=\"1\" style=\"border-collapse: collapse\">"
                               "<tr><th colspan=\"2\" scope=\"col\" bgcolor=\"#CCCCCC\">") +
                QString::fromUtf8(titulo) + QStringLiteral("</th></tr>");
    // Rows keep the order of the list; an empty list leaves a table with its heading alone.
    for (const auto& [rotulo, valor] : linhas)
        t += QStringLiteral("<tr><td width=\"100\">") + QString::fromUtf8(rotulo) +
             QStringLiteral("</td><td width=\"180\" align=\"right\">") + valor + QStringLiteral("</td></tr>");
    return t + QStringLiteral("</table>");
}

} // namespace

TEmailFechamentoCaixa LeEmailFechamentoCaixa(Connection& conexao, int estacao) {
    const auto r = conexao.exec(QStringLiteral("select fechamento_email, email_enviar_fechamento "
                                               "from parametros_caixa where estacao = :nEstacao"),
                                {{QStringLiteral("nEstacao"), estacao}});
    TEmailFechamentoCaixa e;
    // Without a settings row the defaults go back: no mail and an empty recipient.
    if (r.isEmpty())
        return e;
    // A null flag counts as no. The address is read whatever the flag says, so the caller has to
    // look at both fields.
    e.enviar = r.flag(0, QStringLiteral("fechamento_email")).value_or(false);
    e.destinatario = r.text(0, QStringLiteral("email_enviar_fechamento"));
    return e;
}

QString AssuntoFechamentoEmail(int estacao, const QDate& data) {
    return QStringLiteral("Assunto: Fechamento do Caixa ") + QString::number(estacao) +
           QStringLiteral(" Data: ") + DataComprovante(data);
}

QString CorpoFechamentoEmail(const QString& empresa, const TCaixaFechamento& caixa, const Decimal& desconto,
                             const QDateTime& agora) {
    // Amounts are fetched by column name at run time: a misspelt name passes the compiler, so
    // check it against the session's columns.
    const auto v = [&](const char* coluna) { return ValorComprovante(caixa.valor(QLatin1String(coluna))); };
    QString corpo = QStringLiteral("<font face=\"courier New\"></br>");
    // Stored text: an ampersand or angle bracket in the name would otherwise be read as markup.
    corpo += QStringLiteral("<h3>") + empresa.toHtmlEscaped() + QStringLiteral("</h3>");
    corpo += QStringLiteral("<h4>FECHAMENTO CAIXA ") + QString::number(caixa.estacao) +
             QStringLiteral("</h4></br>");
    // Date and time come from the same instant, so they cannot straddle midnight. A browser shows
    // the run of spaces as one.
    corpo += QStringLiteral("Data: ") + DataComprovante(agora.date()) + QStringLiteral("      Hora: ") +
             HoraComprovante(agora.time()) + QStringLiteral("</br>");
    // The discount is the one amount here that comes as an argument and not from the session's
    // columns; it is formatted like the others.
    corpo += Tabela("Fechamento Geral", {{"Numero", QString::number(caixa.numero)},
                                         {"Abertura", v("abertura_total")},
                                         {"Suprimento", v("suprim_total")},
                                         {"Sangria", v("sangria_total")},
                                         {"Devolução", v("total_devolucao")},
                                         {"Recebimento", v("receb_total")},
                                         {"Venda A Prazo", v("total_venda_prazo")},
                                         {"Venda A Vista", v("venda_total")},
                                         {"Desconto", ValorComprovante(desconto)},
                                         {"Juros", v("juros")},
                                         {"Total Movimentação", v("total_movimentacao")},
                                         {"Fechamento", v("fechamento")}});
    corpo += Tabela("Totalizadores", {{"Dinheiro", v("dinheiro")},
                                      {"Cheque Bom", v("cheque_bom")},
                                      {"Cheque Pré", v("cheque_pre")},
                                      {"Cartão", v("cartao")},
                                      {"Ticket", v("ticket")},
                                      {"Outros", v("outros")},
                                      {"Troco", v("troco")}});
    corpo += Tabela("A Cair no Banco",
                    {{"Cheque Pré", v("total_cheque_pre_cai")}, {"Cartão", v("total_cartao_cai")}});
    // The two totals are read from their own columns, not added up from the sales and receipts
    // rows above them.
    corpo += Tabela("Demonstrativo", {{"Venda Crédito Gerado", v("venda_credito_compra_gerado")},
                                      {"Venda Crédito Utilizado", v("venda_credito_compra_utilizado")},
                                      {"Receb Crédito Gerado", v("receb_credito_compra_gerado")},
                                      {"Receb Crédito Utilizado", v("receb_credito_compra_utilizado")},
                                      {"Total Crédito Gerado", v("credito_compra_gerado")},
                                      {"Total Crédito Utilizado", v("credito_compra_utilizado")}});
    return corpo;
}
