/*
 * Builds the queries that list installments, answers a few lookups on the database, and prints one
 * installment as a raw-text receipt with its promissory note. The query builders only return SQL
 * and parameters for the caller to run; the other functions run theirs on the connection passed
 * in, and nothing is kept between calls. The printout reads the station's parameters and the
 * installment first, then the customer, the sale's items and the cut setting while it collects the
 * lines, and hands them all over in one call at the end.
 */
#include "receivables/ManutencaoContasReceber.h"

#include "cash/ComprovanteCaixa.h"
#include "shell/funcoes_campos.h"
#include "shell/funcoes_texto.h"

namespace tulvar::receivables {

namespace {

using C = TCampoLinha;
constexpr int kLargura = kLarguraComprovante;

QString Regua(int n = kLargura) {
    return Replicate(QStringLiteral("-"), n);
}

// Reads row 0, so the result must have a row. A null date prints as nothing and the label before
// it stays.
QString Data(const db::Result& r, const char* coluna) {
    const auto d = r.date(0, QLatin1String(coluna));
    return d ? DataComprovante(*d) : QString();
}

QString Numero(const std::optional<qint64>& n) {
    return n ? QString::number(*n) : QString();
}

// A quantity in general notation: no trailing zeros, the decimal comma.
QString Quantidade(const Decimal& q) {
    QString t = q.toString();
    // Zeros are dropped only after a decimal point, otherwise "100" would shrink to "1". "2.500"
    // becomes "2.5" and then "2,5"; "3.000" loses its zeros and then the bare point, giving "3".
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t.replace(u'.', u',');
}

} // namespace

TConsultaManutencao ConsultaManutencaoReceber(const std::optional<QDate>& de, const std::optional<QDate>& ate,
                                              TFiltroContas filtro) {
    TConsultaManutencao q;
    QString condicao;
    // One missing date counts as no period at all: the date that was given is ignored and no
    // parameter is bound.
    if (de && ate) {
        // Both ends of the period are included, and an installment without a due date matches no
        // period. The trailing blank separates this text from the "and" that may follow; for Todas
        // nothing is added.
        condicao = QStringLiteral("where vencimento between :data1 and :data2 ");
        if (filtro == TFiltroContas::Receber)
            condicao += QStringLiteral("and recebido = 'N'");
        else if (filtro == TFiltroContas::Recebidas)
            condicao += QStringLiteral("and recebido = 'S'");
        q.params = {{QStringLiteral("data1"), *de}, {QStringLiteral("data2"), *ate}};
    } else {
        condicao = filtro == TFiltroContas::Receber ? QStringLiteral("where recebido = 'N'")
                                                    : QStringLiteral("where recebido = 'S'");
    }
    q.sql = QStringLiteral("select * from receber ") + condicao + QStringLiteral(" order by lancamento");
    return q;
}

TConsultaManutencao ConsultaManutencaoCliente(qint64 codigo) {
    return {QStringLiteral("select * from receber where codigo_cliente = :nCOD order by lancamento"),
            {{QStringLiteral("nCOD"), codigo}}};
}

std::optional<QString> NomeClienteManutencao(db::Connection& c, qint64 codigo) {
    const db::Result r = c.exec(QStringLiteral("select nome from clientes where codigo = :nCod"),
                                {{QStringLiteral("nCod"), codigo}});
    // No row answers nullopt, which a caller can tell apart from a registered customer whose name
    // is empty.
    if (r.isEmpty())
        return std::nullopt;
    return r.text(0, 0);
}

bool ParcelaComRecebimento(db::Connection& c, qint64 lancamento) {
    // Only the existence of a posting matters, so the query stops at the first one however many
    // partial receipts the installment has.
    return !c.exec(QStringLiteral("select 1 from caimov2 where lanc_receber = :pLanc limit 1"),
                   {{QStringLiteral("pLanc"), lancamento}})
                .isEmpty();
}

db::Result ProdutosParcela(db::Connection& c, qint64 documento) {
    // The order by pk keeps the items in the same sequence at each printing.
    return c.exec(QStringLiteral("SELECT * FROM vendas2 WHERE numero = :nNum ORDER BY pk"),
                  {{QStringLiteral("nNum"), documento}});
}

// The job has two parts with the optional cut between them: above, the installment with its
// customer and items; below, the note with the signature, the name and the CPF. The due date and
// value appear in both.
void ImprimeParcelaReceber(db::Connection& c, int estacao, const TConfigSistema& empresa,
                           const QString& titulo, qint64 lancamento) {
    const db::Result p = c.exec(QStringLiteral("SELECT * FROM PARAMETROS_CAIXA WHERE ESTACAO =:pEst"),
                                {{QStringLiteral("pEst"), estacao}});
    const db::Result r = c.exec(QStringLiteral("select * from receber where lancamento = :pLanc"),
                                {{QStringLiteral("pLanc"), lancamento}});
    // An unknown installment ends here without an error and before any line is sent. Reads of row
    // 0 of r further down rely on this test.
    if (r.isEmpty())
        return;
    // A station without a row in PARAMETROS_CAIXA gets empty texts, instead of a read of row 0 in
    // an empty result.
    const auto texto = [&](const char* coluna) {
        return p.isEmpty() ? QString() : p.text(0, QLatin1String(coluna));
    };
    TImpressoraCaixa impressora;
    impressora.impressora = QStringLiteral("04"); // a raw job
    impressora.porta = texto("porta");
    impressora.outra_impressora = texto("outra_impressora");
    TComprovante v;
    v.documento = titulo;
    v.fonte = true;
    // The printer is made the default when the station has no row and also when the flag is null;
    // only a stored false prevents it.
    v.tornaPadrao = p.isEmpty() || p.flag(0, QStringLiteral("seta_impressora_padrao")).value_or(true);
    v.corte = true;
    v.avanco = 0;

    const TDadosAdicionais& d = empresa.DadosAdicionais;
    const std::optional<qint64> cliente = r.integer(0, QStringLiteral("codigo_cliente"));
    // The name comes from the installment itself, not from the customer's registration, so it
    // prints even when the registration is not found.
    const QString nome = r.text(0, QStringLiteral("nome_cliente"));
    const QString emissao = Data(r, "emissao");
    v.linha(TextoAoCentro(QStringLiteral("Sem Valor Fiscal"), kLargura)).linha(QString());
    v.linha(Regua(46)).linha(QString());
    for (const QString& t : {empresa.NomeEmpresa, d.EndEmpresa, d.TelefoneEmpresa})
        v.linha(TextoAoCentro(t, kLargura));
    v.linha(QString());
    v.linha(TextoAEsquerda(QStringLiteral("Data: ") + emissao, 20)).linha(QString());
    v.linha(LinhaCampos({C::L(QStringLiteral("Lancamento: ") + QString::number(lancamento), 25, true)}))
        .linha(QString());
    v.linha(TextoAEsquerda(
        QStringLiteral("Cliente: ") + Numero(cliente) + QStringLiteral(" - ") + nome.trimmed(), kLargura));
    // Without a customer code a null is bound. In SQL a comparison with null matches no row, so
    // cadastro is empty and doCliente answers empty texts.
    const db::Result cadastro = c.exec(QStringLiteral("SELECT *FROM clientes WHERE codigo = :pCod"),
                                       {{QStringLiteral("pCod"), cliente ? QVariant(*cliente) : QVariant()}});
    const auto doCliente = [&](const char* coluna) {
        return cadastro.isEmpty() ? QString() : cadastro.text(0, QLatin1String(coluna));
    };
    // The address block depends on the station's setting being "I" once trimmed. A station without
    // parameters yields an empty text and skips it. When the customer is not found, the labels
    // still print, with nothing after them.
    if (texto("extrato_cliente").trimmed() == u"I")
        for (const QString& t : QStringList{QStringLiteral("Endereco: "), doCliente("endereco"),
                                            QStringLiteral("Bairro/N.: ") + doCliente("bairro") +
                                                QStringLiteral("/") + doCliente("numero"),
                                            QStringLiteral("Cidade/UF: ") + doCliente("nome_cidade") +
                                                QStringLiteral("/") + doCliente("nome_estado"),
                                            QStringLiteral("Cep: ") + doCliente("cep") +
                                                QStringLiteral(" Telefone: ") + doCliente("telefone")})
            v.linha(TextoAEsquerda(t, kLargura));
    const std::optional<qint64> venda = r.integer(0, QStringLiteral("documento"));
    // A null documento is looked up as sale 0, but the test of venda below discards whatever that
    // finds, so an installment without a sale prints no items.
    const db::Result itens = ProdutosParcela(c, venda.value_or(0));
    if (venda && !itens.isEmpty()) {
        v.linha(Regua()).linha(TextoAoCentro(QStringLiteral("Produtos"), kLargura)).linha(Regua());
        for (int i = 0; i < itens.rows(); ++i) {
            // A null price, quantity or total counts as zero.
            const auto valor = [&](const char* coluna) {
                return itens.decimal(i, QLatin1String(coluna)).value_or(Decimal(0, 2));
            };
            // Each item takes two lines that must fit the 48 columns: 13 + 3 + 32 = 48 for the
            // code and name, then 14 + 3 + 10 + 3 + 14 = 44 for price, quantity and total.
            // Widening a field of the first line means narrowing another.
            v.linha(LinhaCampos({C::L(itens.text(i, QStringLiteral("codigo_produto")), 13, true),
                                 C::T(QStringLiteral(" - ")),
                                 C::L(itens.text(i, QStringLiteral("nome_produto")).trimmed(), 32)}));
            v.linha(
                LinhaCampos({C::R(ValorComprovante(valor("valor_un")), 14, true), C::T(QStringLiteral(" x ")),
                             C::R(Quantidade(valor("qtd")), 10, true), C::T(QStringLiteral(" = ")),
                             C::R(ValorComprovante(valor("valor_total")), 14, true)}));
        }
    }
    // Built once and printed twice, above the cut and again inside the note, so both parts show
    // the same date and value. It takes 12 + 4 + 16 = 32 columns.
    const QString vencimento = LinhaCampos(
        {C::L(Data(r, "vencimento"), 12), C::T(QStringLiteral("--->")),
         C::R(ValorComprovante(r.decimal(0, QStringLiteral("valor")).value_or(Decimal(0, 2))), 16, true)});
    v.linha(QString()).linha(vencimento);
    // This setting comes from parametros_venda, not from the cash parameters read at the start.
    // With no row for the station, or any value but "S", an empty line takes the place of the cut
    // command.
    const db::Result corte =
        c.exec(QStringLiteral("SELECT cortar_papel FROM parametros_venda WHERE ESTACAO =:pEst"),
               {{QStringLiteral("pEst"), estacao}});
    // the cut goes out with the empty line that follows it
    v.linha(!corte.isEmpty() && corte.text(0, 0).trimmed() == u"S" ? QString::fromLatin1(ComandoCorte())
                                                                   : QString());
    v.linha(TextoAoCentro(QStringLiteral("Nota promissoria - Emissao: ") + emissao, kLargura))
        .linha(QString());
    for (const QString& t :
         QStringList{QStringLiteral("Pagarei por esta unica via de NOTA PROMISSORIA"),
                     QStringLiteral("a: ") + empresa.NomeEmpresa + QStringLiteral(","),
                     QStringLiteral("CGC: ") + d.CgcEmpresa + QStringLiteral(", ou a sua ordem os"),
                     QStringLiteral("valores acima mencionados, nos respectivos"),
                     QStringLiteral("vencimentos em moeda corrente deste pais sob"),
                     QStringLiteral("as penas cabiveis pela lei vigente.")})
        v.linha(TextoAEsquerda(t, kLargura));
    v.linha(Regua()).linha(vencimento).linha(Regua()).linha(QString()).linha(QString());
    v.linha(TextoAoCentro(Regua(38), kLargura));
    v.linha(Space(5) + QStringLiteral("ASSINATURA"));
    v.linha(Space(5) + nome);
    // With no customer code, or a code that is not registered, the result is empty and the CPF
    // label prints alone.
    const db::Result cpf = c.exec(QStringLiteral("SELECT cpf FROM clientes WHERE codigo = :pCod"),
                                  {{QStringLiteral("pCod"), cliente ? QVariant(*cliente) : QVariant()}});
    v.linha(Space(5) + QStringLiteral("CPF: ") + (cpf.isEmpty() ? QString() : cpf.text(0, 0)));
    v.linha(Regua());
    for (int i = 0; i < 9; ++i)
        v.linha(QString());
    // Up to here the lines were only collected, so a query that fails above leaves nothing half
    // printed.
    EnviaComprovante(impressora, v);
}

} // namespace tulvar::receivables
