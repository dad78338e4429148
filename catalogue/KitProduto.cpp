/*
 * Prices a kit from its components. Each produtos_kit row holds its own copy of a component's
 * values, so prices flow in two steps: from the component's record into the kit rows, then from
 * the sums of those rows into the kit's own record in produtos. Editing a kit goes through
 * BuscaComponente, CopiaComponente, ChecaComponenteKit and GravaComponenteKit, while a saved
 * component reaches its kits through AtualizaPrecoKitsDoProduto. Both of these writers end in
 * RecalculaKit, which reads what is stored and so must run after the rows are written.
 */
#include "catalogue/KitProduto.h"

#include "catalogue/PrecosProduto.h"
#include "catalogue/ProdutoCadastro.h"

using namespace tulvar;
using tulvar::precos::RT;

namespace {

// An empty optional is bound as null, which keeps a value that was not filled in distinct from a
// zero in the stored row.
QVariant Valor(const std::optional<Decimal>& d) {
    return d ? QVariant::fromValue(*d) : QVariant();
}

// a × 100 / b − 100, rounded; a sum of 0 below gives 0 instead of failing the save.
Decimal Percentual(const Decimal& a, const Decimal& b) {
    return precos::MargemPorPreco(a, b).value_or(Decimal(0, 2));
}

} // namespace

// The result starts as NaoEncontrado, so only the other two outcomes set `estado`. The name and
// prices are filled in for a found product alone, and a price that is null there stays empty.
TBuscaComponente BuscaComponente(db::Connection& conexao, qint64 codigo) {
    const db::Result r =
        ExecutaUsados(conexao,
                      QStringLiteral("select codigo, nome, tipo, custo, ml, preco_vista, juros, preco_prazo "
                                     "from produtos where codigo = :nCod"),
                      {{QStringLiteral("nCod"), codigo}});
    TBuscaComponente b;
    if (r.isEmpty()) {
        b.mensagem = QStringLiteral("Código Não Encontrado !");
        return b;
    }
    // Refusing a kit here keeps kits one level deep. RecalculaKit updates just the kit it is given
    // and does not climb to other kits that might contain it.
    if (r.text(0, QStringLiteral("tipo")).trimmed() == QLatin1String("K")) {
        b.estado = TBuscaComponente::Estado::EhKit;
        b.mensagem = QStringLiteral("Código selecionado é de um kit, impossível continuar!");
        return b;
    }
    b.estado = TBuscaComponente::Estado::Encontrado;
    b.nome = r.text(0, QStringLiteral("nome"));
    b.custo = r.decimal(0, QStringLiteral("custo"));
    b.ml = r.decimal(0, QStringLiteral("ml"));
    b.preco_vista = r.decimal(0, QStringLiteral("preco_vista"));
    b.juros = r.decimal(0, QStringLiteral("juros"));
    b.preco_prazo = r.decimal(0, QStringLiteral("preco_prazo"));
    return b;
}

// Leaves the row's key, component code and quantity alone, so choosing another product keeps the
// row and the quantity already typed.
void CopiaComponente(const TBuscaComponente& a, TComponenteKit& l) {
    l.nome_produto_kit = a.nome;
    l.custo = a.custo;
    l.ml = a.ml;
    l.preco_vista = a.preco_vista;
    l.juros = a.juros;
    l.preco_prazo = a.preco_prazo;
}

// The code is tested before the quantity, so a row lacking both sends the focus to the code first.
// An empty quantity and a zero one are refused alike.
std::optional<TFalhaKit> ChecaComponenteKit(const TComponenteKit& l) {
    if (!l.codigo_produto_kit)
        return TFalhaKit{QStringLiteral("Preencha o código do produto!"),
                         QStringLiteral("codigo_produto_kit")};
    if (!l.qtd || l.qtd->isZero())
        return TFalhaKit{QStringLiteral("Preencha a quantidade!"), QStringLiteral("qtd_kit")};
    return std::nullopt;
}

// Opens no transaction, so the caller decides what the update is committed with. It multiplies the
// unit values by the quantities again instead of adding up the stored totals, and SQL's sum skips
// a row whose product is null.
TPrecoKit RecalculaKit(db::Connection& conexao, qint64 kit) {
    const db::Result s =
        ExecutaUsados(conexao,
                      QStringLiteral("select sum(custo * qtd) as custo, sum(preco_vista * qtd) as "
                                     "preco_vista, sum(preco_prazo * qtd) as "
                                     "preco_prazo from produtos_kit where codigo_produto = :wCOD"),
                      {{QStringLiteral("wCOD"), kit}});
    TPrecoKit p;
    // A sum without GROUP BY returns one row even for a kit with no components. Its values are
    // then null and become 0, which sets the kit's cost and prices to zero.
    p.custo = s.decimalOr(0, QStringLiteral("custo"), Decimal());
    p.preco_vista = s.decimalOr(0, QStringLiteral("preco_vista"), Decimal());
    p.preco_prazo = s.decimalOr(0, QStringLiteral("preco_prazo"), Decimal());
    // With sums of 80 for cost, 100 for cash and 110 for credit, the interest is 110 × 100 / 100 −
    // 100 = 10 and the margin is 100 × 100 / 80 − 100 = 25.
    p.juros = Percentual(p.preco_prazo, p.preco_vista);
    p.ml = Percentual(p.preco_vista, p.custo);
    ExecutaUsados(
        conexao,
        QStringLiteral("update produtos set custo = :pCusto, preco_vista = :pVista, preco_prazo = :pPrazo, "
                       "juros = :pJuros, ml = :pMl where codigo = :wCOD"),
        {{QStringLiteral("pCusto"), QVariant::fromValue(p.custo)},
         {QStringLiteral("pVista"), QVariant::fromValue(p.preco_vista)},
         {QStringLiteral("pPrazo"), QVariant::fromValue(p.preco_prazo)},
         {QStringLiteral("pJuros"), QVariant::fromValue(p.juros)},
         {QStringLiteral("pMl"), QVariant::fromValue(p.ml)},
         {QStringLiteral("wCOD"), kit}});
    return p;
}

TPrecoKit GravaComponenteKit(db::Connection& conexao, TComponenteKit l) {
    const Decimal qtd = l.qtd.value_or(Decimal());
    // A missing quantity or value counts as 0 in the total, although the unit column itself is
    // stored as null. A quantity of 2 at a cash price of 12.50 gives a cash total of 25.00.
    const auto total = [&](const std::optional<Decimal>& v) {
        return QVariant::fromValue(qtd * v.value_or(Decimal()));
    };
    const db::Params p{
        {QStringLiteral("pKit"), l.codigo_produto},
        {QStringLiteral("pComp"), l.codigo_produto_kit ? QVariant(*l.codigo_produto_kit) : QVariant()},
        {QStringLiteral("pNome"), l.nome_produto_kit.left(100)},
        {QStringLiteral("pQtd"), Valor(l.qtd)},
        {QStringLiteral("pCusto"), Valor(l.custo)},
        {QStringLiteral("pMl"), Valor(l.ml)},
        {QStringLiteral("pVista"), Valor(l.preco_vista)},
        {QStringLiteral("pJuros"), Valor(l.juros)},
        {QStringLiteral("pPrazo"), Valor(l.preco_prazo)},
        {QStringLiteral("pTotVista"), total(l.preco_vista)},
        {QStringLiteral("pTotPrazo"), total(l.preco_prazo)},
        {QStringLiteral("pTotCusto"), total(l.custo)},
        {QStringLiteral("pPk"), l.pk ? QVariant(*l.pk) : QVariant()}};
    // The row and the kit's new prices are committed together, so a failure in either step leaves
    // both as they were.
    db::Transaction t(conexao, db::Isolation::ReadCommitted);
    if (l.pk)
        ExecutaUsados(conexao,
                      QStringLiteral(
                          "update produtos_kit set codigo_produto = :pKit, codigo_produto_kit = :pComp, "
                          "nome_produto_kit = :pNome, qtd = :pQtd, custo = :pCusto, ml = :pMl, preco_vista = "
                          ":pVista, juros = :pJuros, preco_prazo = :pPrazo, preco_vista_total = :pTotVista, "
                          "preco_prazo_total = :pTotPrazo, custo_total = :pTotCusto where pk = :pPk"),
                      p);
    else
        ExecutaUsados(
            conexao,
            QStringLiteral(
                "insert into produtos_kit (codigo_produto, codigo_produto_kit, nome_produto_kit, qtd, "
                "custo, ml, preco_vista, juros, preco_prazo, preco_vista_total, preco_prazo_total, "
                "custo_total) values (:pKit, :pComp, :pNome, :pQtd, :pCusto, :pMl, :pVista, :pJuros, "
                ":pPrazo, :pTotVista, :pTotPrazo, :pTotCusto)"),
            p);
    const TPrecoKit r = RecalculaKit(conexao, l.codigo_produto);
    t.commit();
    return r;
}

void ExcluiComponenteKit(db::Connection& conexao, qint64 pk) {
    ExecutaUsados(conexao, QStringLiteral("delete from produtos_kit where pk = :pPk"),
                  {{QStringLiteral("pPk"), pk}});
}

QString PerguntaAtualizaKits() {
    return QStringLiteral(
        "Este produto Faz parte de Kits de Produtos, Deseja atualizar o preço dele no Kit?");
}

// Reads the new prices back from produtos, so the product's row must be written first, on the same
// connection. The question comes after the other tests: nobody is asked when the product is in no
// kit or its prices did not move.
int AtualizaPrecoKitsDoProduto(db::Connection& conexao, qint64 codigo, const TContextoGravacao& contexto,
                               const std::function<bool()>& pergunta) {
    const db::Result linhas = ExecutaUsados(
        conexao,
        QStringLiteral(
            "select pk, codigo_produto, qtd from produtos_kit where codigo_produto_kit = :pCod order by pk"),
        {{QStringLiteral("pCod"), codigo}});
    if (linhas.isEmpty())
        return 0;
    const db::Result p = ExecutaUsados(
        conexao,
        QStringLiteral(
            "select custo, ml, preco_vista, juros, preco_prazo from produtos where codigo = :pCod"),
        {{QStringLiteral("pCod"), codigo}});
    if (p.isEmpty())
        return 0;
    const Decimal custo = p.decimalOr(0, QStringLiteral("custo"), Decimal());
    const Decimal vista = p.decimalOr(0, QStringLiteral("preco_vista"), Decimal());
    const Decimal prazo = p.decimalOr(0, QStringLiteral("preco_prazo"), Decimal());
    // altera_valor holds the remembered cash price, altera_valor2 the credit price and
    // altera_valor3 the cost. A change in ml or juros alone does not count, and a null price
    // compares as 0.
    if (vista == contexto.altera_valor && prazo == contexto.altera_valor2 && custo == contexto.altera_valor3)
        return 0;
    // An empty `pergunta` counts as No, so nothing is written without an answer.
    if (!pergunta || !pergunta())
        return 0;
    QList<qint64> kits;
    for (int i = 0; i < linhas.rows(); ++i) {
        const Decimal qtd = linhas.decimalOr(i, QStringLiteral("qtd"), Decimal());
        // The unit values are copied with their nulls, while the totals use 0 for a null. A
        // quantity of 1.111 at a price of 2.00 gives 2.222, stored as 2.22.
        ExecutaUsados(
            conexao,
            QStringLiteral(
                "update produtos_kit set ml = :pMl, custo = :pCusto, preco_vista = :pVista, juros = "
                ":pJuros, preco_prazo = :pPrazo, preco_vista_total = :pTotVista, preco_prazo_total = "
                ":pTotPrazo, custo_total = :pTotCusto where pk = :pPk"),
            {{QStringLiteral("pMl"), Valor(p.decimal(0, QStringLiteral("ml")))},
             {QStringLiteral("pCusto"), Valor(p.decimal(0, QStringLiteral("custo")))},
             {QStringLiteral("pVista"), Valor(p.decimal(0, QStringLiteral("preco_vista")))},
             {QStringLiteral("pJuros"), Valor(p.decimal(0, QStringLiteral("juros")))},
             {QStringLiteral("pPrazo"), Valor(p.decimal(0, QStringLiteral("preco_prazo")))},
             {QStringLiteral("pTotVista"), QVariant::fromValue(RT(qtd * vista))},
             {QStringLiteral("pTotPrazo"), QVariant::fromValue(RT(qtd * prazo))},
             {QStringLiteral("pTotCusto"), QVariant::fromValue(RT(qtd * custo))},
             {QStringLiteral("pPk"), linhas.integerOr(i, QStringLiteral("pk"), 0)}});
        const qint64 kit = linhas.integerOr(i, QStringLiteral("codigo_produto"), 0);
        // Runs once for each row, so a kit that lists the product twice is re-priced twice, and
        // the second run sees both updated rows. The kit enters the list once, which makes the
        // result a number of kits, not of rows.
        RecalculaKit(conexao, kit);
        if (!kits.contains(kit))
            kits << kit;
    }
    return int(kits.size());
}

// Meant for the moment before the save, when produtos still holds the old prices: the pending
// values are compared, with stored ones filling the gaps. It writes nothing. The comparison must
// stay the same as the one in AtualizaPrecoKitsDoProduto, or the question could be asked with
// nothing to carry, or be missed when there is.
bool KitsPedemAtualizacao(db::Connection& conexao, qint64 codigo, const QMap<QString, QVariant>& valores,
                          const TContextoGravacao& contexto) {
    const db::Params p{{QStringLiteral("pCod"), codigo}};
    if (conexao.exec(QStringLiteral("select 1 from produtos_kit where codigo_produto_kit = :pCod limit 1"), p)
            .isEmpty())
        return false;
    const db::Result r = conexao.exec(
        QStringLiteral("select custo, preco_vista, preco_prazo from produtos where codigo = :pCod"), p);
    if (r.isEmpty())
        return false;
    const auto valor = [&](const char* nome) {
        const QString coluna = QString::fromLatin1(nome);
        if (!valores.contains(coluna))
            return r.decimalOr(0, coluna, Decimal());
        const QVariant v = valores.value(coluna);
        // A pending price may already be a Decimal or may still be text. Text that does not parse
        // counts as 0, as a null does when read from the table.
        if (v.userType() == qMetaTypeId<Decimal>())
            return v.value<Decimal>();
        return Decimal::parse(v.toString()).value_or(Decimal());
    };
    return valor("preco_vista") != contexto.altera_valor || valor("preco_prazo") != contexto.altera_valor2 ||
           valor("custo") != contexto.altera_valor3;
}
