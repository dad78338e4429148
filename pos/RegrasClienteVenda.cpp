/*
 * Decides whether a customer may be used in a sale and how they are shown. The database functions
 * read the customer, the salesperson and any overdue installment. The rest are plain functions on
 * those values: ClienteIrregular joins credit, bureau and delay into one answer, and DecideCliente
 * turns it into a decision by the station's setting. Messages go through callbacks, so the rules
 * run without a window.
 */
#include "pos/RegrasClienteVenda.h"

#include <limits>

namespace tulvar::pos {

std::optional<qint64> CodigoDigitado(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // isDigit also accepts digits of other scripts, hence the limit to ASCII. Signs fail too, so
    // "-5" is no code and the number below can't be negative, while "007" gives 7.
    for (QChar ch : t)
        if (!ch.isDigit() || ch.unicode() > 127)
            return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // The key columns are integers: a longer number matches no row.
    if (!ok || n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return n;
}

std::optional<TClienteVenda> LeClienteVenda(db::Connection& c, qint64 codigo) {
    const db::Result r =
        c.exec(QStringLiteral(
                   "select codigo, nome, credito, spc, credito_compra, pessoa, fantasia, apelido, "
                   "permitir_venda_prazo, vincula_vendedor, cpf, cnpj from clientes where codigo = :nCod"),
               {{QStringLiteral("nCod"), codigo}});
    if (r.rows() == 0)
        return std::nullopt;
    TClienteVenda k;
    k.codigo = r.integerOr(0, QStringLiteral("codigo"), codigo);
    k.nome = r.text(0, QStringLiteral("nome"));
    // The one-letter flags are trimmed because they are later compared with exact letters; names
    // and documents are kept as stored.
    k.credito = r.text(0, QStringLiteral("credito")).trimmed();
    k.spc = r.text(0, QStringLiteral("spc")).trimmed();
    k.credito_compra = r.decimalOr(0, QStringLiteral("credito_compra"));
    k.pessoa = r.text(0, QStringLiteral("pessoa")).trimmed();
    k.fantasia = r.text(0, QStringLiteral("fantasia"));
    k.apelido = r.text(0, QStringLiteral("apelido"));
    k.permitir_venda_prazo = r.text(0, QStringLiteral("permitir_venda_prazo")).trimmed();
    k.vincula_vendedor = r.integerOr(0, QStringLiteral("vincula_vendedor"), 0);
    k.cpf = r.text(0, QStringLiteral("cpf"));
    k.cnpj = r.text(0, QStringLiteral("cnpj"));
    return k;
}

std::optional<QString> LeNomeVendedor(db::Connection& c, qint64 codigo) {
    const db::Result r = c.exec(QStringLiteral("select nome from vendedores where codigo = :nCod"),
                                {{QStringLiteral("nCod"), codigo}});
    // No row gives nullopt, which lets the caller tell an unknown code from a blank name.
    if (r.rows() == 0)
        return std::nullopt;
    return r.text(0, 0);
}

// One row is enough to answer, hence LIMIT 1. With 5 days of grace, an installment due on the 10th
// reaches the 15th and counts as overdue from the 16th, since the comparison is strict.
bool ClienteEmAtraso(db::Connection& c, qint64 cliente, int diasCarencia, const QDate& hoje) {
    const db::Result r =
        c.exec(QStringLiteral("SELECT lancamento FROM receber WHERE (codigo_cliente = :nCod) AND "
                              "(recebido = :nRec) AND (vencimento + cast(:nDia as integer) < "
                              "cast(:nData as date)) LIMIT 1"),
               {{QStringLiteral("nCod"), cliente},
                {QStringLiteral("nRec"), QStringLiteral("N")},
                {QStringLiteral("nDia"), diasCarencia},
                {QStringLiteral("nData"), hoje}});
    return r.rows() > 0;
}

// Any one of the three reasons is enough. Blank credit and bureau values count as regular.
bool ClienteIrregular(const QString& credito, const QString& spc, bool emAtraso) {
    return credito.trimmed() == u"N" || spc.trimmed() == u"S" || emAtraso;
}

// The comparison is exact after trimming, so an empty setting or a lower-case "s" ends in Aceita.
TTratamentoIrregular TratamentoIrregular(const QString& BloqCli) {
    const QString b = BloqCli.trimmed();
    if (b == u"S")
        return TTratamentoIrregular::Bloqueia;
    if (b == u"N")
        return TTratamentoIrregular::Pergunta;
    return TTratamentoIrregular::Aceita;
}

// At most one callback runs: `alerta` when blocking, `pergunta` when asking. Both are called
// unchecked, so both must be set for irregular customers.
TDecisaoCliente DecideCliente(const QString& BloqCli, bool irregular,
                              const std::function<void(const QString&)>& alerta,
                              const std::function<bool(const QString&)>& pergunta) {
    if (!irregular)
        return TDecisaoCliente::Aceito;
    switch (TratamentoIrregular(BloqCli)) {
    case TTratamentoIrregular::Bloqueia:
        alerta(QString::fromUtf8("Cliente com Situação Irregular, Conta bloqueada!"));
        return TDecisaoCliente::Bloqueado;
    case TTratamentoIrregular::Pergunta:
        return pergunta(QString::fromUtf8("Cliente Com Situação Irregular, Deseja Continuar?"))
                   ? TDecisaoCliente::Aceito
                   : TDecisaoCliente::Recusado;
    case TTratamentoIrregular::Aceita:
        break;
    }
    return TDecisaoCliente::Aceito;
}

// `pessoa` is compared as it comes; LeClienteVenda has already trimmed it, and a record filled
// elsewhere must do the same.
TApresentacaoCliente ApresentacaoCliente(const TClienteVenda& k) {
    TApresentacaoCliente a;
    a.nome = k.nome;
    if (k.pessoa == u"J") {
        a.pessoa = QStringLiteral("J");
        // A trade name made only of blanks counts as missing, so the plain name is shown instead.
        a.nome = k.fantasia.trimmed().isEmpty() ? k.nome : k.fantasia;
        a.documento = k.cnpj;
    } else if (k.pessoa == u"F") {
        a.pessoa = QStringLiteral("F");
        a.documento = k.cpf;
    }
    return a;
}

} // namespace tulvar::pos
