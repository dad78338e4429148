/*
 * Loads a station's open cash session, builds the vouchers that show it and marks it closed. The
 * row is read into a TCaixaFechamento, and the voucher builders take their amounts from that copy
 * by column name. The later check and update find the session by number and by its flag still
 * being 'N', so a closing made elsewhere meanwhile is noticed. The last function puts the
 * program's date back after work on another day.
 */
#include "cash/FechamentoCaixa.h"

#include "platform/core/Clock.h"
#include "shell/funcoes_texto.h"

using tulvar::Decimal;
using tulvar::db::Connection;

namespace {

// `filtro` goes into the statement as it stands, so it must begin with a space and have its values
// in `p`, which must also hold pEstacao and pData. With several open sessions the lowest number
// wins.
std::optional<TCaixaFechamento> LeCaixa(Connection& conexao, const QString& filtro,
                                        const tulvar::db::Params& p) {
    const auto r =
        conexao.exec(QStringLiteral("SELECT * FROM caixa WHERE fechado = 'N' AND estacao = :pEstacao "
                                    "AND data = :pData") +
                         filtro + QStringLiteral(" ORDER BY numero LIMIT 1"),
                     p);
    if (r.isEmpty())
        return std::nullopt;
    // Amounts are stored under lowercased column names because valor() lowercases the name it
    // looks up. A null amount is stored as zero, and a name that is not in the map also gives
    // zero, so a misspelt column prints 0 instead of failing.
    TCaixaFechamento c;
    c.numero = int(*r.integer(0, QStringLiteral("numero")));
    c.data = r.date(0, QStringLiteral("data")).value_or(QDate());
    c.estacao = int(r.integer(0, QStringLiteral("estacao")).value_or(1));
    c.turno = int(r.integer(0, QStringLiteral("turno")).value_or(1));
    // Every numeric column: the amounts are the only ones besides the keys.
    for (int col = 0; col < r.columns(); ++col)
        if (r.columnType(col) == 1700)
            c.valores.insert(r.columnName(col).toLower(), r.decimal(0, col).value_or(Decimal()));
    return c;
}

QString LinhaData(const TDadosComprovanteCaixa& d) {
    return QStringLiteral("Data: ") + DataComprovante(d.agora.date()) + Space(18) + QStringLiteral("Hora: ") +
           HoraComprovante(d.agora.time());
}

// The eight value lines both closings print on every path.
void LinhasValores(TComprovante& c, const TCaixaFechamento& caixa) {
    // The full voucher writes these same lines itself, so a change of caption or column here has
    // to be repeated there.
    c.linha(LinhaRotulo(QStringLiteral("Numero"), QString::number(caixa.numero)))
        .linha(LinhaRotulo(QStringLiteral("Data"), caixa.data))
        .linha(LinhaRotulo(QStringLiteral("Abertura"), caixa.valor(QStringLiteral("abertura_total"))))
        .linha(LinhaRotulo(QStringLiteral("Suprimento"), caixa.valor(QStringLiteral("suprim_total"))))
        .linha(LinhaRotulo(QStringLiteral("Sangria"), caixa.valor(QStringLiteral("sangria_total"))))
        .linha(LinhaRotulo(QStringLiteral("Recebimento"), caixa.valor(QStringLiteral("receb_total"))))
        .linha(LinhaRotulo(QStringLiteral("Venda A Vista"), caixa.valor(QStringLiteral("venda_total"))))
        .linha(LinhaRotulo(QStringLiteral("Fechamento"), caixa.valor(QStringLiteral("fechamento"))));
}

} // namespace

std::optional<TCaixaFechamento> LeCaixaAbertoData(Connection& conexao, int estacao, const QDate& data) {
    return LeCaixa(conexao, QString(),
                   {{QStringLiteral("pEstacao"), estacao}, {QStringLiteral("pData"), data}});
}

std::optional<TCaixaFechamento> LeCaixaAbertoTurno(Connection& conexao, int estacao, const QDate& data,
                                                   int turno) {
    return LeCaixa(conexao, QStringLiteral(" AND turno = :pTurno"),
                   {{QStringLiteral("pEstacao"), estacao},
                    {QStringLiteral("pData"), data},
                    {QStringLiteral("pTurno"), turno}});
}

// A plain read that takes no row lock: the session can still be closed right after a true answer,
// so the condition in FechaCaixa's own update is what decides.
bool CaixaAindaAberto(Connection& conexao, int numero) {
    return !conexao
                .exec(QStringLiteral("SELECT numero FROM caixa WHERE numero = :pNumero AND fechado = 'N'"),
                      {{QStringLiteral("pNumero"), numero}})
                .isEmpty();
}

// The condition on `fechado` makes the test and the write one step. If two windows close session
// 12, the first changes one row and gets true; the second then finds 'S', changes none and gets
// false.
bool FechaCaixa(Connection& conexao, int numero, std::optional<int> turno) {
    if (turno)
        return conexao
                   .exec(QStringLiteral("UPDATE caixa SET fechado = 'S', turno = :pTurno "
                                        "WHERE numero = :pNumero AND fechado = 'N'"),
                         {{QStringLiteral("pNumero"), numero}, {QStringLiteral("pTurno"), *turno}})
                   .affected() == 1;
    return conexao
               .exec(
                   QStringLiteral("UPDATE caixa SET fechado = 'S' WHERE numero = :pNumero AND fechado = 'N'"),
                   {{QStringLiteral("pNumero"), numero}})
               .affected() == 1;
}

// Only the title width depends on `saida`: the receipt printer centres its titles in
// kLarguraTituloBobina, while the other lines are the same on both paths.
TComprovante ComprovanteFechamento(const QString& documento, const TDadosComprovanteCaixa& dados,
                                   const TCaixaFechamento& caixa, const Decimal& desconto,
                                   TSaidaComprovante saida, int linhasPular) {
    const bool bobina = saida == TSaidaComprovante::Bobina;
    const int titulo = bobina ? kLarguraTituloBobina : kLarguraComprovante;
    TComprovante c;
    c.documento = documento;
    c.avanco = linhasPular;
    c.linha(TextoAoCentro(dados.empresa, titulo), true)
        .linha(TextoAoCentro(QStringLiteral("FECHAMENTO"), titulo), true)
        .linha(LinhaData(dados))
        .linha(Replicate(QStringLiteral("-"), kLarguraComprovante));
    LinhasValores(c, caixa);
    // The receipt printer leaves its empty line after the closing balance; the text path before
    // the discount: the same voucher.
    c.linha(QString()).linha(LinhaRotulo(QStringLiteral("Desconto"), desconto));
    return c;
}

TComprovante ComprovanteFechamentoSimples(const TDadosComprovanteCaixa& dados, const TCaixaFechamento& caixa,
                                          const Decimal& desconto, int linhasPular) {
    const int w = kLarguraComprovante;
    TComprovante c;
    c.documento = QStringLiteral("Fechamento De Caixa");
    c.avanco = linhasPular;
    // Only this builder sets the cut command; the other two leave the value a new TComprovante
    // comes with.
    c.comandoCorte = QByteArray("\x1B\x77", 2); // ESC w
    c.linha(TextoAoCentro(dados.empresa, w))
        .linha(QString())
        .linha(TextoAoCentro(QStringLiteral("FECHAMENTO"), w))
        .linha(LinhaData(dados))
        .linha(Replicate(QStringLiteral("-"), w));
    LinhasValores(c, caixa);
    c.linha(QString())
        .linha(LinhaRotulo(QStringLiteral("Desconto"), desconto))
        .linha(QString())
        .linha(QString())
        .linha(Replicate(QStringLiteral("-"), w));
    return c;
}

// LinhasValores cannot serve here, because the extra lines stand between the shared ones: the
// refunds after the withdrawals, for example, and the credit sales before the cash sales. The
// discount is printed twice from the same argument, so the two lines agree.
TComprovante ComprovanteFechamentoCompleto(const QString& documento, const TDadosComprovanteCaixa& dados,
                                           const TCaixaFechamento& caixa, const Decimal& desconto,
                                           int linhasPular) {
    const int w = kLarguraComprovante;
    // Captions and column names are read as Latin-1, one character per byte, so they have to stay
    // plain ASCII; an accented letter in UTF-8 would print as two wrong characters.
    const auto valor = [&](const char* rotulo, const char* coluna) {
        return LinhaRotulo(QLatin1String(rotulo), caixa.valor(QLatin1String(coluna)));
    };
    TComprovante c;
    c.documento = documento;
    c.avanco = linhasPular;
    c.linha(TextoAoCentro(dados.empresa, w))
        .linha(QString())
        .linha(TextoAoCentro(QStringLiteral("FECHAMENTO"), w))
        .linha(LinhaData(dados))
        .linha(Replicate(QStringLiteral("-"), w))
        .linha(LinhaRotulo(QStringLiteral("Numero"), QString::number(caixa.numero)))
        .linha(LinhaRotulo(QStringLiteral("Data"), caixa.data))
        .linha(valor("Abertura", "abertura_total"))
        .linha(valor("Suprimento", "suprim_total"))
        .linha(valor("Sangria", "sangria_total"))
        .linha(valor("Devolucao", "total_devolucao"))
        .linha(valor("Recebimento", "receb_total"))
        .linha(valor("Venda A Prazo", "total_venda_prazo"))
        .linha(valor("Venda A Vista", "venda_total"))
        .linha(valor("Cartao", "cartao"))
        .linha(valor("Total de Vendas", "total_venda_prazo_vista"))
        .linha(LinhaRotulo(QStringLiteral("Desconto"), desconto))
        .linha(valor("Juros", "juros"))
        .linha(valor("Total Movimentacao", "total_movimentacao"))
        .linha(valor("Fechamento", "fechamento"))
        .linha(QString())
        .linha(LinhaRotulo(QStringLiteral("Desconto"), desconto))
        .linha(QString())
        .linha(Replicate(QStringLiteral("_"), 31))
        .linha(TextoAoCentro(dados.usuario, w))
        .linha(QString())
        .linha(QString())
        .linha(Replicate(QStringLiteral("-"), w));
    return c;
}

// The job is sent in every case; the output kind only decides how a failure counts. With Nenhuma
// or Bobina a failed print still gives true, with another kind it gives false.
bool ImprimeComprovanteFechamento(const TImpressoraCaixa& impressora, const TComprovante& comprovante) {
    const TSaidaComprovante saida = SaidaComprovante(impressora.impressora);
    const bool impresso = ImprimeComprovante(impressora, comprovante);
    return impresso || saida == TSaidaComprovante::Nenhuma || saida == TSaidaComprovante::Bobina;
}

void VoltaDataFechamento(bool& voltaData, const QDateTime& atualizaData) {
    if (voltaData && atualizaData.isValid() && tulvar::Clock::today() != atualizaData.date()) {
        // The time is rebuilt from hours, minutes and seconds, so the milliseconds drop:
        // 14:20:31.250 becomes 14:20:31.
        const QTime agora = tulvar::Clock::time();
        tulvar::Clock::setOffsetTo(
            QDateTime(atualizaData.date(), QTime(agora.hour(), agora.minute(), agora.second())));
    }
    // Cleared even when nothing moved. MoveDataPrograma keeps an earlier `atualizaData` only while
    // the flag is set, so the next move records a fresh date.
    voltaData = false;
}
