/*
 * Applies the clerk's edits to the item lines of a purchase entry, stored in `entrad2`. AbreItens
 * comes first: it reads the parameters that later decide which cells are open, whether a manager
 * must consent and whether costs are pro-rated. GravaCelulaItem then routes each edited cell by
 * column name; the handler loads the line into a TLinha, sets the typed value and those derived
 * from it, and stores them in one update. Cost, quantity and tax edits finish by running
 * Calcula_Impostos for the entry when pro-rating applies. FechaItens clears out the lines left
 * without a product.
 */
#include "stock/ItensEntrada.h"

#include "catalogue/MovimentoEstoque.h"
#include "catalogue/PrecosProduto.h"
#include "catalogue/ProdutoCadastro.h"
#include "platform/core/Format.h"
#include "platform/db/Booking.h"
#include "shell/funcoes_mensagens.h"
#include "stock/RateioEntrada.h"

#include <QHash>
#include <QStringList>

namespace tulvar::estoque {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}
QVariant V(const Decimal& d) {
    return QVariant::fromValue(d);
}
Decimal R4(const Decimal& d) {
    return d.rounded(4, Rounding::HalfEven);
}
// One stored line of the entry: its columns as read, the changes made since, and the update that
// stores them (the column names are the program's own; every value is a bound parameter).
class TLinha {
public:
    // The row is read without a lock, and grava() later writes only the columns that were set, so
    // a change made elsewhere to another column of the line survives.
    TLinha(db::Connection& c, qint64 pk) : c_(c), pk_(pk) {
        r_ = c.exec(S("select * from entrad2 where pk = :pPk"), {{S("pPk"), pk}});
        if (r_.isEmpty())
            throw Failure(S("O item da entrada não foi encontrado; a lista foi lida novamente."));
    }
    // A value set on this object wins over the one read, even after it was stored, so calculations
    // that follow a set() see the new figure. A null column comes back as an invalid QVariant.
    QVariant valor(const QString& col) const {
        if (valores_.contains(col))
            return valores_.value(col);
        if (r_.isNull(0, col))
            return QVariant();
        return QVariant(r_.text(0, col));
    }
    // Null and unreadable values count as zero. Values set as Decimal are returned as they are;
    // those copied from the product as text are parsed here.
    Decimal d(const char* col) const {
        const QVariant v = valor(S(col));
        if (!v.isValid() || v.isNull())
            return Decimal();
        if (v.canConvert<Decimal>() && v.metaType() == QMetaType::fromType<Decimal>())
            return v.value<Decimal>();
        return Decimal::parse(v.toString()).value_or(Decimal());
    }
    QString t(const char* col) const { return valor(S(col)).toString().trimmed(); }
    std::optional<qint64> produto() const {
        const QString tx = t("codigo_produto");
        bool ok = false;
        const qint64 c = tx.toLongLong(&ok);
        return ok ? std::optional<qint64>(c) : std::nullopt;
    }
    // Setting a column twice replaces the pending change instead of adding another, because
    // PostgreSQL rejects an update that assigns the same column more than once.
    void set(const char* col, const QVariant& v) {
        valores_.insert(S(col), v);
        for (auto& m : mudancas_)
            if (m.first == S(col)) {
                m.second = v;
                return;
            }
        mudancas_.append({S(col), v});
    }
    void set(const char* col, const Decimal& v) { set(col, V(v)); }
    void grava() {
        if (mudancas_.isEmpty())
            return;
        // The column scales are fetched only when there is something to store; Decimals go through
        // Guardado with them, and other values are bound unchanged.
        const QHash<QString, int> escalas = Escalas(c_, S("entrad2"));
        QStringList sets;
        db::Params p{{S("pPk"), pk_}};
        for (int i = 0; i < mudancas_.size(); ++i) {
            const QString nome = S("p") + QString::number(i);
            sets << db::identifier(mudancas_[i].first) + S(" = :") + nome;
            const QVariant& v = mudancas_[i].second;
            p.append({nome, v.metaType() == QMetaType::fromType<Decimal>()
                                ? Guardado(v.value<Decimal>(), escalas, mudancas_[i].first)
                                : v});
        }
        c_.exec(S("update entrad2 set ") + sets.join(S(", ")) + S(" where pk = :pPk"), p);
        // Emptying the list lets the same line be stored in stages: CustoDigitado stores the cost
        // first and later only the prices. `valores_` is kept for further reading.
        mudancas_.clear();
    }

private:
    db::Connection& c_;
    qint64 pk_;
    db::Result r_;
    QList<QPair<QString, QVariant>> mudancas_; // not stored yet
    QHash<QString, QVariant> valores_;         // every value set, stored or not
};

TPrecosItem Precos(const TLinha& l) {
    return {l.d("custo_un"), l.d("ml"), l.d("preco_vista"), l.d("juros_prazo"), l.d("preco_prazo")};
}
// `custo_un` is left out on purpose of the four columns written: in TPrecosItem it is an input to
// the price calculation.
void DefinePrecos(TLinha& l, const TPrecosItem& i) {
    l.set("ml", i.ml);
    l.set("preco_vista", i.preco_vista);
    l.set("juros_prazo", i.juros_prazo);
    l.set("preco_prazo", i.preco_prazo);
}

// qtd × custo_un to 2 decimals while both are above zero; otherwise the total stays.
void CustoTotal(TLinha& l) {
    if (l.d("qtd").sign() > 0 && l.d("custo_un").sign() > 0)
        l.set("custo_total", precos::RT(l.d("qtd") * l.d("custo_un")));
}

// Call this after the line has been stored. Calcula_Impostos receives only the connection, the
// entry number and the margin parameter, so it cannot see changes still pending in a TLinha.
void Rateia(TContextoItens& k) {
    if (k.p.Rateia())
        Calcula_Impostos(k.c, k.numero, k.p.ajustar_margem_valor);
}

// Reads a cell's value: nothing typed or an unreadable text gives zero. Callers that must tell an
// empty cell from a typed zero ask Vazio first.
Decimal Numero(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return Decimal();
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    return parseScreenDecimal(v.toString()).value_or(Decimal());
}
// A Decimal is never empty, even at zero; a text of blanks is.
bool Vazio(const QVariant& v) {
    return !v.isValid() || v.isNull() ||
           (v.metaType() != QMetaType::fromType<Decimal>() && v.toString().trimmed().isEmpty());
}
// The typed number as the clerk reads it back ("2,5").
QString TextoTipado(const Decimal& d) {
    const Decimal n = d.normalized();
    return formatDecimalPlain(n, n.scale(), Rounding::HalfEven);
}

// A manager's consent for an imported entry's cell, and its log row with the change, in one
// transaction: false (nothing stored) when refused.
bool GravaComGerente(TContextoItens& k, TLinha& l, const char* coluna, const QString& valor) {
    // Having no callback to ask counts as a refusal. The question comes before the transaction
    // opens, so no lock is held while the manager answers.
    const std::optional<QString> gerente = k.gerente ? k.gerente() : std::nullopt;
    if (!gerente)
        return false;
    db::Transaction t(k.c, db::Isolation::ReadCommitted);
    l.grava();
    k.c.exec(S("insert into log_entrad2 (coluna, valor, gerente) values (:pColuna, :pValor, :pGerente)"),
             {{S("pColuna"), S(coluna)}, {S("pValor"), valor.left(150)}, {S("pGerente"), gerente->left(20)}});
    t.commit();
    return true;
}

// These columns have the same name in `configuracao_cfop` and `entrad2`. The CST codes are not
// among them, so typing a profile leaves those alone, whereas typing a product code copies them as
// well.
const QStringList& ColunasPerfil() {
    static const QStringList c{S("cfop"), S("ipi"),     S("pis"),        S("cofins"),
                               S("icms"), S("reducao"), S("icms_subst"), S("porc_subst")};
    return c;
}

void CustoDigitado(TContextoItens& k, TLinha& l, const QVariant& valor) {
    // Clearing the cell sets `custo_un` to zero but keeps `custo_sem_imposto`, the base of the tax
    // amounts.
    if (!Vazio(valor)) {
        l.set("custo_un", Numero(valor));
        l.set("custo_sem_imposto", R4(Numero(valor)));
    } else {
        l.set("custo_un", Decimal());
    }
    CustoTotal(l);
    // Stored before the price question, so the new cost stands whichever way the clerk answers.
    l.grava();
    if (const auto produto = l.produto()) {
        const db::Result r =
            k.c.exec(S("select custo from produtos where codigo = :pCod"), {{S("pCod"), *produto}});
        // The question appears only when the cost differs from the product's registered one; a
        // product missing from the register skips it too.
        if (!r.isEmpty() && r.decimalOr(0, S("custo")) != l.d("custo_un")) {
            TPrecosItem i = Precos(l);
            // Yes keeps the margin and derives a new cash price; no keeps the cash price and
            // derives the margin it now yields. Either way the term price follows from the cash
            // price. When no margin can be derived, the prices are written back unchanged.
            if (Pergunta(S("Deseja atualizar o preço de venda?"))) {
                i.preco_vista = precos::PrecoPorMargem(i.custo_un, i.ml);
                i.preco_prazo = precos::PrazoPorJuros(i.preco_vista, i.juros_prazo);
            } else if (const auto ml = precos::MargemPorPreco(i.preco_vista, i.custo_un)) {
                i.ml = *ml;
                i.preco_prazo = precos::PrazoPorJuros(i.preco_vista, i.juros_prazo);
            }
            DefinePrecos(l, i);
            l.grava();
        }
    }
    Rateia(k);
}

void QuantidadeDigitada(TContextoItens& k, TLinha& l, const QVariant& valor) {
    const Decimal qtd = Vazio(valor) ? Decimal() : Numero(valor);
    l.set("qtd", qtd);
    CustoTotal(l);
    // In a pro-rated imported entry the quantity needs a manager. A refusal returns before Rateia,
    // since nothing was stored to recalculate from. A cleared cell is logged as an empty text, not
    // as "0".
    if (k.p.xml && k.p.Rateia()) {
        if (!GravaComGerente(k, l, "QTD", Vazio(valor) ? QString() : TextoTipado(qtd)))
            return;
    } else {
        l.grava();
    }
    Rateia(k);
}

void ParDigitado(TContextoItens& k, TLinha& l, const QString& coluna, const QVariant& valor) {
    const Decimal v = Vazio(valor) ? Decimal() : Numero(valor);
    // The base uses the cost before taxes, so pro-rated taxes inside `custo_un` do not feed back
    // into their own calculation.
    const Decimal base = BaseImpostos(l.d("custo_sem_imposto"), l.d("qtd"));
    const QString par = ParDoImposto(coluna);
    // The byte arrays are named locals because set() is given raw pointers into them.
    const QByteArray col = coluna.toLatin1(), outra = par.toLatin1();
    l.set(col.constData(), v);
    // Typing either half of a tax pair fills in the other: a percentage gives its amount and an
    // amount its percentage. If no percentage can be derived, the other column keeps its value.
    if (PercentualDeImposto(coluna)) {
        l.set(outra.constData(), ValorPorPercentual(base, v));
    } else if (const auto p = PercentualPorValor(base, v)) {
        l.set(outra.constData(), *p);
    }
    l.grava();
    Rateia(k);
}

void EstoqueDigitado(TContextoItens& k, TLinha& l, const QVariant& valor) {
    const auto produto = l.produto();
    // An emptied cell is ignored, so clearing it does not set the stock to zero.
    if (!produto || Vazio(valor))
        return;
    if (!Pergunta(S("Deseja Realmente Alterar o estoque desse Produto ??")))
        return;
    const Decimal novo = Numero(valor);
    // The overwrite is logged like the product register's, so the chain of old and new figures
    // the history reads stays whole.
    db::runBooking(k.c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
        // The row lock keeps the old figure from changing between this read and the booking of the
        // difference, while still letting foreign key checks on the product proceed.
        const db::Result r = k.c.exec(
            S("select coalesce(estoque, 0) as estoque from produtos where codigo = :pCod FOR NO KEY UPDATE"),
            {{S("pCod"), *produto}});
        if (r.isEmpty())
            throw Failure(S("Produto ") + QString::number(*produto) + S(" não encontrado no cadastro."));
        const Decimal antigo = r.decimalOr(0, S("estoque"));
        TAlteracaoEstoque a;
        a.produto = *produto;
        // The booking takes a difference, not the new figure: going from 10 to 7 passes -3.
        a.qtd = novo - antigo;
        a.motivo = MotivoAlteracaoEstoque(antigo, novo);
        a.usuario = k.carimbo;
        AlteraEstoqueProduto(k.c, a);
        // A second TLinha, loaded and stored inside the transaction, makes the line's displayed
        // stock commit together with the product's.
        TLinha dentro(k.c, l.valor(S("pk")).toLongLong());
        dentro.set("estoque", novo);
        dentro.grava();
    });
}

} // namespace

int TParametrosItens::CasasCusto() const {
    return casas_decimais_entrada == 3 || casas_decimais_entrada == 4 ? casas_decimais_entrada : 2;
}
// Three decimals require both parameters to agree: `casas_decimais` of 3 with
// `casas_decimais_entrada` of 4 gives 3, but with 2 it gives 2.
int TParametrosItens::CasasPreco() const {
    return casas_decimais == 3 && (casas_decimais_entrada == 3 || casas_decimais_entrada == 4) ? 3 : 2;
}

TParametrosItens AbreItens(db::Connection& c, qint64 numero, int estacao) {
    TParametrosItens p;
    const db::Result r =
        c.exec(S("select * from parametros_produtos where estacao = :pEst "), {{S("pEst"), estacao}});
    // A station without a parameter row keeps the defaults of TParametrosItens.
    if (!r.isEmpty()) {
        p.altera_estoque_entrada = r.flag(0, S("altera_estoque_entrada")).value_or(false);
        p.casas_decimais_entrada = int(r.integerOr(0, S("casas_decimais_entrada"), 2));
        p.casas_decimais = int(r.integerOr(0, S("casas_decimais"), 2));
        p.calcular_custo_ratear = r.text(0, S("calcular_custo_ratear")).trimmed();
        p.ajustar_margem_valor = r.text(0, S("ajustar_margem_valor")).trimmed();
    }
    const db::Params n{{S("nNum"), numero}};
    const db::Result e = c.exec(S("select xml, lancado from entrad1 where numero = :nNum"), n);
    if (!e.isEmpty()) {
        p.xml = e.text(0, S("xml")).trimmed() == u"S";
        p.lancado = e.text(0, S("lancado")).trimmed() == u"S";
    }
    // Refreshes the stock shown on the lines from the product register; lines without a product
    // match nothing and are left alone.
    if (p.altera_estoque_entrada)
        c.exec(S("update entrad2 e set estoque = coalesce(p.estoque, 0) from produtos p where p.codigo = "
                 "e.codigo_produto and e.numero = :nNum"),
               n);
    if (p.Rateia()) {
        Calcula_Impostos(c, numero, p.ajustar_margem_valor);
    } else if (p.calcular_custo_ratear == u"N" && !p.xml && !p.lancado) {
        // `is distinct from` treats null as a value, so a missing `custo_un` is filled too, while
        // lines that already agree are not rewritten. Only typed, unposted entries get here.
        c.exec(S("update entrad2 set custo_un = custo_sem_imposto where numero = :nNum and custo_sem_imposto "
                 "is not null and custo_un is distinct from custo_sem_imposto"),
               n);
    }
    return p;
}

void FechaItens(db::Connection& c, qint64 numero) {
    // Such lines arise when IncluiItem adds a row and no valid product code is ever given to it.
    c.exec(S("delete from entrad2 where numero = :nNum and codigo_produto is null"), {{S("nNum"), numero}});
}

bool ColunaEditavel(const TParametrosItens& p, const QString& coluna) {
    static const QStringList somenteMostradas{S("custo_un_anterior"), S("custo_total"),
                                              S("preco_vista_anterior"), S("preco_prazo_anterior"),
                                              S("desconto")};
    // A posted entry is closed in every column. Names are compared in lower case, which
    // GravaCelulaItem ensures before calling.
    if (p.lancado || somenteMostradas.contains(coluna))
        return false;
    if (p.xml && (coluna == u"codigo_produto" || coluna == u"nome_produto"))
        return false;
    return true;
}

void GravaCelulaItem(TContextoItens& k, qint64 pk, const QString& coluna, const QVariant& valor) {
    const QString col = coluna.toLower();
    if (!ColunaEditavel(k.p, col))
        return;
    // The product code and the profile are dispatched before the line is loaded, because their
    // handlers load and store it themselves.
    if (col == u"codigo_produto") {
        CodigoProdutoDigitado(k, pk, valor.toString());
        return;
    }
    if (col == u"codigo_cfop") {
        PerfilDigitado(k, pk, valor.toString());
        return;
    }
    TLinha l(k.c, pk);
    if (col == u"custo_un") {
        CustoDigitado(k, l, valor);
    } else if (col == u"qtd") {
        QuantidadeDigitada(k, l, valor);
    } else if (!ParDoImposto(col).isEmpty()) {
        ParDigitado(k, l, col, valor);
    } else if (col == u"estoque") {
        EstoqueDigitado(k, l, valor);
    } else if (col == u"ml" || col == u"preco_vista" || col == u"juros_prazo" || col == u"preco_prazo") {
        // The handler for the typed column adjusts the others in `i`, and all four are then
        // written together so that margin, interest and prices stay consistent.
        TPrecosItem i = Precos(l);
        const Decimal v = Numero(valor);
        if (col == u"ml")
            MargemDigitada(i, v);
        else if (col == u"preco_vista")
            PrecoVistaDigitado(i, v, k.p.casas_decimais);
        else if (col == u"juros_prazo")
            JurosDigitados(i, v);
        else
            PrecoPrazoDigitado(i, v, k.p.casas_decimais);
        DefinePrecos(l, i);
        l.grava();
    } else if (col == u"un") {
        // The line keeps three characters while the log gets the typed text: "CAIXA" is stored as
        // "CAI" and logged whole. An empty unit becomes null.
        l.set("un", Vazio(valor) ? QVariant() : QVariant(valor.toString().trimmed().left(3)));
        if (k.p.xml)
            GravaComGerente(k, l, "UN", valor.toString().trimmed());
        else
            l.grava();
    } else if (col == u"cfop") {
        bool ok = false;
        const qint64 cfop = valor.toString().trimmed().toLongLong(&ok);
        l.set("cfop", ok ? QVariant(cfop) : QVariant());
        l.grava();
    } else if (col == u"preco_gelado" || col == u"icms_subst" || col == u"reducao" || col == u"valor_frete") {
        // An emptied cell is stored as null here, not as zero.
        l.set(col.toLatin1().constData(), Vazio(valor) ? QVariant() : V(Numero(valor)));
        l.grava();
    } else {
        // the free texts: the product's name, NCM and the CST codes
        static const QHash<QString, int> tamanhos{{S("nome_produto"), 100}, {S("ncm"), 8},
                                                  {S("cst_icms"), 3},       {S("cst_ipi"), 3},
                                                  {S("cst_pis"), 3},        {S("cst_cofins"), 3}};
        // A column outside this table is ignored, so an unknown name does not reach the update.
        if (!tamanhos.contains(col))
            return;
        const QString tx = valor.toString().trimmed().left(tamanhos.value(col));
        l.set(col.toLatin1().constData(), tx.isEmpty() ? QVariant() : QVariant(tx));
        l.grava();
    }
}

TResultadoCodigo CodigoProdutoDigitado(TContextoItens& k, qint64 pk, const QString& texto) {
    TLinha l(k.c, pk);
    const QString tx = texto.trimmed();
    bool numero = false;
    const qint64 codigo = tx.toLongLong(&numero);
    // Clears only what identifies the product; prices, taxes and quantity stay on the line.
    const auto limpa = [&] {
        for (const char* col : {"codigo_produto", "nome_produto", "un"})
            l.set(col, QVariant());
    };
    if (tx.isEmpty()) {
        limpa();
        l.grava();
        return TResultadoCodigo::Limpo;
    }
    // Text that is not a number skips the query and, with its empty result, ends in the same "not
    // found" branch as an unknown code.
    const db::Result p =
        numero
            ? k.c.exec(S("select nome, estoque, un, ml, preco_vista, juros, preco_prazo, "
                         "codigo_perfil_fiscal, ncm, "
                         "custo, data_inicio_promocao, data_fim_promocao, preco_promocao, "
                         "coalesce(preco_gelado, 0.00) as preco_gelado from produtos where codigo = :pCod"),
                       {{S("pCod"), codigo}})
            : db::Result();
    if (p.isEmpty()) {
        limpa();
        l.grava();
        Alerta(S("Código Não Encontrado !"));
        return TResultadoCodigo::NaoEncontrado;
    }
    l.set("codigo_produto", codigo);
    // Without a fiscal profile only the code is stored; name, prices and taxes keep what the line
    // held before.
    if (p.text(0, S("codigo_perfil_fiscal")).trimmed().isEmpty()) {
        l.grava();
        Alerta(
            S("CFOP não Configurado para este Produto, Favor Selecionar um Perfil Fiscal no Cadastro deste "
              "Item!"));
        return TResultadoCodigo::SemPerfil;
    }
    const auto valor = [&](const char* col) {
        return p.isNull(0, S(col)) ? QVariant() : QVariant(p.text(0, S(col)));
    };
    l.set("nome_produto", valor("nome"));
    l.set("un", valor("un"));
    l.set("ml", valor("ml"));
    // The `_anterior` columns hold the registered cost and prices for comparison, while the
    // editable prices start from the same figures. `custo_un` is not touched.
    l.set("custo_un_anterior", valor("custo"));
    l.set("preco_vista_anterior", valor("preco_vista"));
    l.set("preco_vista", valor("preco_vista"));
    l.set("preco_prazo_anterior", valor("preco_prazo"));
    l.set("preco_prazo", valor("preco_prazo"));
    l.set("juros_prazo", valor("juros"));
    l.set("preco_gelado", valor("preco_gelado"));
    l.set("qtd", Decimal::fromInt(1));
    if (k.p.altera_estoque_entrada)
        l.set("estoque", valor("estoque"));
    l.set("codigo_cfop", valor("codigo_perfil_fiscal"));
    l.set("ncm", valor("ncm"));
    for (const char* col : {"data_inicio_promocao", "data_fim_promocao", "preco_promocao"})
        l.set(col, valor(col));
    const db::Result f = k.c.exec(S("select * from configuracao_cfop where codigo = :pCod"),
                                  {{S("pCod"), p.text(0, S("codigo_perfil_fiscal")).trimmed().toLongLong()}});
    // When the profile no longer exists, or a column of it is null, the line's column is cleared
    // rather than left with the previous product's tax data.
    for (const char* col : {"cfop", "cst_ipi", "cst_pis", "cst_cofins", "cst_icms", "ipi", "pis", "cofins",
                            "icms", "reducao", "icms_subst", "porc_subst"})
        l.set(col, f.isEmpty() || f.isNull(0, S(col)) ? QVariant() : QVariant(f.text(0, S(col))));
    l.grava();
    return TResultadoCodigo::Preenchido;
}

// Stores just the profile and its CFOP, as handed over by the caller; unlike PerfilDigitado it
// copies no rates. A CFOP that is not a number becomes null.
void PerfilEscolhido(TContextoItens& k, qint64 pk, qint64 codigo, const QVariant& cfop) {
    TLinha l(k.c, pk);
    l.set("codigo_cfop", codigo);
    bool ok = false;
    const qint64 n = cfop.toString().trimmed().toLongLong(&ok);
    l.set("cfop", ok ? QVariant(n) : QVariant());
    l.grava();
}

bool PerfilDigitado(TContextoItens& k, qint64 pk, const QString& texto) {
    TLinha l(k.c, pk);
    const QString tx = texto.trimmed();
    // An empty or unknown profile clears only `codigo_cfop`; the rates copied from an earlier
    // profile remain.
    if (tx.isEmpty()) {
        l.set("codigo_cfop", QVariant());
        l.grava();
        return false;
    }
    bool numero = false;
    const qint64 codigo = tx.toLongLong(&numero);
    const db::Result f =
        numero ? k.c.exec(S("select * from configuracao_cfop where codigo = :pCod"), {{S("pCod"), codigo}})
               : db::Result();
    if (f.isEmpty()) {
        l.set("codigo_cfop", QVariant());
        l.grava();
        Alerta(S("Perfil Não Encontrado !"));
        return false;
    }
    l.set("codigo_cfop", codigo);
    for (const QString& col : ColunasPerfil()) {
        const QByteArray c = col.toLatin1();
        l.set(c.constData(), f.isNull(0, col) ? QVariant() : QVariant(f.text(0, col)));
    }
    l.grava();
    return true;
}

// The new line starts with quantity 1 and no product. The returned key is what the cell functions
// take as `pk`; 0 means no key came back.
qint64 IncluiItem(db::Connection& c, qint64 numero) {
    return c
        .exec(S("insert into entrad2 (numero, qtd) values (:nNum, 1) returning pk"), {{S("nNum"), numero}})
        .integerOr(0, S("pk"), 0);
}

bool ExcluiItem(db::Connection& c, qint64 numero, qint64 pk) {
    // A key of zero or less belongs to no stored line, so the clerk is not even asked.
    if (pk <= 0 || !Pergunta(S("Deseja Realmente Excluir Este Registro ?")))
        return false;
    db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
        // Matching the entry number as well keeps a key from another entry from deleting anything.
        // The returned product code tells whose breakdown may have to go.
        const db::Result r =
            c.exec(S("delete from entrad2 where pk = :pPk and numero = :nNum returning codigo_produto"),
                   {{S("pPk"), pk}, {S("nNum"), numero}});
        if (r.isEmpty() || r.isNull(0, 0))
            return;
        // A breakdown left behind would be summed by the posting into a later line of the product.
        const db::Params p{{S("nNum"), numero}, {S("pCod"), r.integerOr(0, S("codigo_produto"), 0)}};
        // Breakdowns are keyed by entry and product, not by line, so they are kept while another
        // line of the entry still has this product.
        const db::Result outras =
            c.exec(S("select 1 from entrad2 where numero = :nNum and codigo_produto = :pCod limit 1"), p);
        if (!outras.isEmpty())
            return;
        c.exec(S("delete from entrad_grade where numero = :nNum and codigo_produto = :pCod"), p);
        c.exec(S("delete from entrad_lote where numero = :nNum and codigo_produto = :pCod"), p);
    });
    // True means the clerk agreed, even when the line was already gone.
    return true;
}

TItemDialogoEntrada ItemDialogo(db::Connection& c, const TParametrosItens& p, qint64 pk) {
    const TLinha l(c, pk);
    TItemDialogoEntrada i;
    i.numero = l.valor(S("numero")).toLongLong();
    i.pk = pk;
    i.codigo_produto = l.produto().value_or(0);
    i.nome_produto = l.t("nome_produto");
    i.un = l.t("un");
    i.somenteLeitura = p.lancado;
    i.qtd = l.d("qtd");
    i.custo_un = l.d("custo_un");
    i.custo_total = l.d("custo_total");
    // Absent or unreadable dates become "none" instead of an invalid QDate.
    const auto data = [&](const char* col) -> std::optional<QDate> {
        const auto d = QDate::fromString(l.t(col), Qt::ISODate);
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    };
    i.data_inicio_promocao = data("data_inicio_promocao");
    i.data_fim_promocao = data("data_fim_promocao");
    // Tested as text, because d() would turn a missing promotional price into zero.
    if (!l.t("preco_promocao").isEmpty())
        i.preco_promocao = l.d("preco_promocao");
    return i;
}

void SomaQuebra(db::Connection& c, qint64 numero, qint64 pk, TQuebra q) {
    TLinha l(c, pk);
    const bool lote = q == TQuebra::Lote;
    Decimal soma;
    // A line without a product has no breakdown to sum, so the sum stays zero and the line is
    // marked "N".
    if (const auto produto = l.produto())
        soma = c.exec(S(lote ? "SELECT COALESCE(SUM(QTD), 0) FROM ENTRAD_LOTE WHERE NUMERO = :nNum AND "
                               "CODIGO_PRODUTO = :pCod"
                             : "SELECT COALESCE(SUM(QTD), 0) FROM ENTRAD_GRADE WHERE NUMERO = :nNum AND "
                               "CODIGO_PRODUTO = :pCod"),
                      {{S("nNum"), numero}, {S("pCod"), *produto}})
                   .decimal(0, 0)
                   .value_or(Decimal());
    const char* marca = lote ? "controlar_lote" : "controlar_grade";
    // A positive sum replaces the quantity: lots of 4 and 6 at a cost of 2.50 give 10 and a total
    // of 25.00. With no positive sum only the mark changes, and the typed quantity stays.
    if (soma.sign() <= 0) {
        l.set(marca, S("N"));
    } else {
        l.set("qtd", soma);
        l.set("custo_total", precos::RT(soma * l.d("custo_un")));
        l.set(marca, S("S"));
    }
    l.grava();
}

void AplicaConversao(db::Connection& c, qint64 pk, const TConversaoEntrada& r) {
    TLinha l(c, pk);
    // Rounding comes first so that the total is computed from the figures passed on for storage: a
    // cost of 1.23445 is taken as 1.2344 in both places.
    const Decimal qtd = R4(r.qtd), custo = R4(r.custo_un);
    l.set("qtd", qtd);
    l.set("custo_un", custo);
    l.set("custo_total", precos::RT(qtd * custo));
    l.grava();
}

void AplicaPromocao(db::Connection& c, qint64 pk, const TPromocaoEntrada& r) {
    TLinha l(c, pk);
    // Absent dates and an absent price are written as null, which removes an earlier promotion
    // from the line.
    const auto data = [](const std::optional<QDate>& d) { return d ? QVariant(*d) : QVariant(); };
    l.set("data_inicio_promocao", data(r.data_inicio_promocao));
    l.set("data_fim_promocao", data(r.data_fim_promocao));
    l.set("preco_promocao", r.preco_promocao ? V(*r.preco_promocao) : QVariant());
    l.grava();
}

} // namespace tulvar::estoque
