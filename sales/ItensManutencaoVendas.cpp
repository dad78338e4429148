/*
 * Reads and changes the item lines of a sale in vendas2 and decides what may be done with a line.
 * The decisions are plain functions of the flags passed in, while the functions that add, change
 * or delete lines put the rule that the sale is still unbooked into the SQL itself. Returned
 * quantities follow another path: verifica_qtd_devolvidas sums the grade and lot rows, settles on
 * one quantity or a warning, and stores the quantity in the line.
 */
#include "sales/ItensManutencaoVendas.h"

#include "catalogue/ProdutoCadastro.h"

using namespace tulvar;

namespace tulvar::sales {

namespace {
// Goes after a WHERE that already has a condition, on vendas2 without an alias. Test and write are
// one statement, so a sale booked after the line was read is not changed.
const QString kNaoLancada = QStringLiteral(
    " and exists (select 1 from vendas1 v where v.numero = vendas2.numero and v.lancado = 'N')");

// Has to run before the lines are deleted, as the subquery finds the children through vendas2. The
// caller passes the same filter to both deletes.
void ExcluiDecomposicao(db::Connection& c, const QString& filtroLinhas, const db::Params& p) {
    for (const char* t : {"vendas2_kit", "vendas_grade", "vendas_lote"})
        c.exec(QStringLiteral("delete from ") + db::identifier(QString::fromLatin1(t)) +
                   QStringLiteral(" where vendas2_pk in (select pk from vendas2 where ") + filtroLinhas +
                   QStringLiteral(")"),
               p);
}
} // namespace

Decimal Trunca(int casas, const Decimal& valor) {
    return valor.rounded(casas, Rounding::Truncate);
}

// With 0.27 x 0.5 = 0.135, mode A gives 0.14 and mode T gives 0.13. Half-even sends a tie to the
// even digit, so 0.125 becomes 0.12 under A too. Another mode gives no total, which is not the
// same as zero.
std::optional<Decimal> TotalLinhaItem(const Decimal& valorUn, const Decimal& qtd,
                                      const QString& modoArredondar) {
    const Decimal t = valorUn * qtd;
    if (modoArredondar == QLatin1String("A"))
        return t.rounded(2, Rounding::HalfEven);
    if (modoArredondar == QLatin1String("T"))
        return Trunca(2, t);
    return std::nullopt;
}

// The returned quantity depends on the line not being returned, whether or not the sale is booked;
// the other columns need an unbooked sale. A column outside the list is not editable.
bool ColunaItemEditavel(const QString& campo, const TEstadoLinhaItem& e) {
    const bool aberta = e.lancado == QLatin1String("N");
    if (campo == u"qtd_devolvida")
        return e.devolvido == QLatin1String("N");
    if (campo == u"valor_un")
        return aberta && !e.bloqVU;
    static const QStringList abertas{QStringLiteral("codigo_produto"), QStringLiteral("qtd"),
                                     QStringLiteral("desconto"),       QStringLiteral("data_devolucao"),
                                     QStringLiteral("data_estornado"), QStringLiteral("pk")};
    return aberta && abertas.contains(campo);
}

// A booked line can be returned; a returned one can have its return reversed or printed, whatever
// `lancado` says; an unbooked line not returned gets none of these.
TBotoesItem BotoesItem(const QString& lancado, const QString& devolvido, const QString& lote,
                       const QString& grade) {
    TBotoesItem b;
    if (devolvido != QLatin1String("S") && lancado != QLatin1String("N")) {
        b.devolucao = true;
    } else {
        b.estorna = devolvido == QLatin1String("S");
        b.imprime = b.estorna;
    }
    b.lote = lote == QLatin1String("S");
    b.grade = grade == QLatin1String("S");
    return b;
}

// The left joins keep a kit line that has no component: it comes as one row with a null
// codigo_produto, and its empty entry gets the fixed text at the end. Lines that are not kits get
// no entry.
QHash<qint64, QString> DicasKit(db::Connection& c, qint64 numero) {
    QHash<qint64, QString> dicas;
    const db::Result r =
        c.exec(QStringLiteral(
                   "select v.pk, k.codigo_produto, p.nome, k.qtd from vendas2 v left join vendas2_kit k on "
                   "k.vendas2_pk = v.pk left join produtos p on p.codigo = k.codigo_produto where v.numero = "
                   ":pNum and v.tipo = 'K' order by v.pk, k.codigo_produto"),
               {{QStringLiteral("pNum"), numero}});
    for (int i = 0; i < r.rows(); ++i) {
        const qint64 pk = r.integerOr(i, QStringLiteral("pk"), 0);
        QString& d = dicas[pk];
        if (r.isNull(i, QStringLiteral("codigo_produto")))
            continue;
        if (!d.isEmpty())
            d += QLatin1Char('\r');
        d += r.text(i, QStringLiteral("codigo_produto")) + QStringLiteral(" - ") +
             r.text(i, QStringLiteral("nome")) + QStringLiteral(" - ") +
             FormatoGeral(r.decimalOr(i, QStringLiteral("qtd")));
    }
    for (auto it = dicas.begin(); it != dicas.end(); ++it)
        if (it->isEmpty())
            *it = QStringLiteral("Nenhum produto vinculado ao kit.");
    return dicas;
}

// A code typed as 15 with spaces around it reads as 15; 15A, an empty text and a code not found
// give nullopt alike.
std::optional<TProdutoItem> LeProdutoItem(db::Connection& c, const QString& codigo) {
    bool ok = false;
    const qint64 n = codigo.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const db::Result r = c.exec(QStringLiteral("select nome, un, custo, preco_vista, preco_prazo, aliquota, "
                                               "usa_tabela_preco from produtos where codigo = :pCod"),
                                {{QStringLiteral("pCod"), n}});
    if (r.isEmpty())
        return std::nullopt;
    TProdutoItem p;
    p.nome = r.text(0, QStringLiteral("nome"));
    p.un = r.text(0, QStringLiteral("un"));
    p.aliquota = r.text(0, QStringLiteral("aliquota")).trimmed();
    p.custo = r.decimal(0, QStringLiteral("custo"));
    p.preco_vista = r.decimal(0, QStringLiteral("preco_vista"));
    p.preco_prazo = r.decimal(0, QStringLiteral("preco_prazo"));
    p.usaTabelaPreco = r.text(0, QStringLiteral("usa_tabela_preco")).trimmed() == QLatin1String("S");
    return p;
}

// A null price counts as zero, while nullopt says that the sale type has no price of its own.
std::optional<Decimal> PrecoPorTipo(const TProdutoItem& p, const QString& tipoVenda) {
    if (tipoVenda == QLatin1String("V"))
        return p.preco_vista.value_or(Decimal());
    if (tipoVenda == QLatin1String("P"))
        return p.preco_prazo.value_or(Decimal());
    return std::nullopt;
}

// The insert selects from vendas1, so a sale missing or already booked inserts nothing and returns
// no pk. The line starts with quantity 1 and no product given; ExcluiItensSemProduto clears those
// left that way.
std::optional<qint64> IncluiLinhaItem(db::Connection& c, qint64 numero) {
    const db::Result r =
        c.exec(QStringLiteral("insert into vendas2 (numero, qtd) select numero, 1 from vendas1 "
                              "where numero = :pNum and lancado = 'N' returning pk"),
               {{QStringLiteral("pNum"), numero}});
    if (r.isEmpty())
        return std::nullopt;
    return r.integer(0, 0);
}

// A map of desconto and qtd becomes desconto = :v0, qtd = :v1, with the names passed through
// db::identifier and the values bound. False means the line is missing or its sale is booked; an
// empty map succeeds without a statement.
bool GravaLinhaItem(db::Connection& c, qint64 pk, const QVariantMap& valores) {
    if (valores.isEmpty())
        return true;
    QStringList sets;
    db::Params p{{QStringLiteral("pPk"), pk}};
    int i = 0;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it, ++i) {
        const QString nome = QStringLiteral("v") + QString::number(i);
        sets << db::identifier(it.key()) + QStringLiteral(" = :") + nome;
        p << qMakePair(nome, it.value());
    }
    return c.exec(QStringLiteral("update vendas2 set ") + sets.join(QStringLiteral(", ")) +
                      QStringLiteral(" where pk = :pPk") + kNaoLancada,
                  p)
               .affected() > 0;
}

bool ExcluiLinhaItem(db::Connection& c, qint64 pk) {
    db::Transaction tr(c, db::Isolation::ReadCommitted);
    const db::Params p{{QStringLiteral("pPk"), pk}};
    ExcluiDecomposicao(c, QStringLiteral("pk = :pPk") + kNaoLancada, p);
    if (c.exec(QStringLiteral("delete from vendas2 where pk = :pPk") + kNaoLancada, p).affected() == 0)
        return false;
    tr.commit();
    return true;
}

void ExcluiItensSemProduto(db::Connection& c, qint64 numero) {
    db::Transaction tr(c, db::Isolation::ReadCommitted);
    const db::Params p{{QStringLiteral("pNum"), numero}};
    const QString filtro = QStringLiteral("numero = :pNum and codigo_produto is null") + kNaoLancada;
    ExcluiDecomposicao(c, filtro, p);
    c.exec(QStringLiteral("delete from vendas2 where ") + filtro, p);
    tr.commit();
}

// Tests the line's own state, not the sale's, as goods are returned from a booked sale. A null
// devolvido counts as not returned, and no quantity stores NULL.
bool GravaQtdDevolvida(db::Connection& c, qint64 pk, const std::optional<Decimal>& qtd) {
    return c.exec(QStringLiteral("update vendas2 set qtd_devolvida = :pQtd where pk = :pPk and "
                                 "coalesce(devolvido, 'N') = 'N'"),
                  {{QStringLiteral("pQtd"), qtd ? QVariant::fromValue(*qtd) : QVariant()},
                   {QStringLiteral("pPk"), pk}})
               .affected() > 0;
}

TSomasDevolvidas SomaQtdDevolvidas(db::Connection& c, qint64 numero, qint64 pk, bool grade, bool lote) {
    TSomasDevolvidas s;
    const db::Params p{{QStringLiteral("pNum"), numero}, {QStringLiteral("pPk"), pk}};
    auto soma = [&](const char* tabela) {
        return c
            .exec(QStringLiteral("select coalesce(sum(qtd_devolvida), 0) from ") +
                      db::identifier(QString::fromLatin1(tabela)) +
                      QStringLiteral(" where numero = :pNum and vendas2_pk = :pPk and qtd_devolvida > 0"),
                  p)
            .decimal(0, 0)
            .value_or(Decimal());
    };
    if (grade)
        s.grade = soma("vendas_grade");
    if (lote)
        s.lote = soma("vendas_lote");
    return s;
}

// With both flags the sums must agree: 3 and 3 give 3, while 3 and 2, or 3 and 0, give a warning
// and no quantity. Two zeros give neither.
TDecisaoDevolvida DecideQtdDevolvida(const TSomasDevolvidas& s, bool grade, bool lote) {
    TDecisaoDevolvida d;
    if (s.grade.isZero() && s.lote.isZero())
        return d;
    if (grade && lote) {
        if (s.grade > s.lote)
            d.aviso = QString::fromUtf8("Quantidade devolvida na Grade é superior que á do Lote, Verifique!");
        else if (s.grade < s.lote)
            d.aviso = QString::fromUtf8("Quantiade devolvida no Lote é superior que á da Grade, Verifique!");
        else
            d.qtd = s.grade;
        return d;
    }
    d.qtd = grade ? s.grade : s.lote;
    return d;
}

TDecisaoDevolvida verifica_qtd_devolvidas(db::Connection& c, qint64 numero, qint64 pk, bool grade,
                                          bool lote) {
    const TDecisaoDevolvida d =
        DecideQtdDevolvida(SomaQtdDevolvidas(c, numero, pk, grade, lote), grade, lote);
    // Written only when decided: a warning or two zero sums leave the line's stored quantity as it
    // was.
    if (d.qtd)
        GravaQtdDevolvida(c, pk, d.qtd);
    return d;
}

} // namespace tulvar::sales
