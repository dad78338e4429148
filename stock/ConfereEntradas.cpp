/*
 * Brings the store's share of head-office purchases into the local inbox and from there into
 * product stock. TomaItensMatriz checks the station and the login, opens the head-office
 * connection and hands over to TomaItens, which finds the store's number and its columns, then
 * copies and marks the items one by one. The two databases share no transaction, so the local
 * commit has to come before the remote mark. Afterwards the inbox rows are read, annotated,
 * archived or confirmed on the local connection alone, with kNova as the shared test of a row
 * still open to these last two steps.
 */
#include "stock/ConfereEntradas.h"

#include "platform/db/Booking.h"
#include "platform/db/ValoresOpcionais.h"

#include <QRegularExpression>

namespace tulvar::estoque {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The store number as the head office keeps it, accepted only as a whole number: the item
// table's column names are built from it.
std::optional<qint64> NumeroLoja(const QString& texto) {
    // At most nine digits cannot overflow the conversion. Leading zeros disappear in it, so "007"
    // gives 7 and leads to the column loja7, while "0", "12a" and an empty text give no number.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,9}$"));
    const QString t = texto.trimmed();
    if (!digitos.match(t).hasMatch())
        return std::nullopt;
    const qint64 n = t.toLongLong();
    if (n <= 0)
        return std::nullopt;
    return n;
}

struct TColunasLoja {
    QString qtd, valor, atualizou;
};
// Store 3 gives loja3, valor_loja3 and atualizou3. Column names cannot be bound as parameters, so
// they are spliced into the SQL, and only a number accepted by NumeroLoja may come here.
TColunasLoja ColunasLoja(qint64 loja) {
    const QString n = QString::number(loja);
    return {db::identifier(S("loja") + n), db::identifier(S("valor_loja") + n),
            db::identifier(S("atualizou") + n)};
}

// The head office lost in the middle of the taking.
struct TPerdaMatriz {};

// A statement on the head-office connection; a lost connection ends the taking.
db::Result NaMatriz(db::Connection& remota, const QString& sql, const db::Params& p = {}) {
    // TPerdaMatriz is deliberately not a db::Error: the marking loop in TomaItens swallows
    // db::Error, and a lost connection has to get past it to TomaItensMatriz. Failures of the
    // local connection remain db::Error, which keeps the two sides apart.
    try {
        return remota.exec(sql, p);
    } catch (const db::Error& e) {
        if (e.isConnectionFailure())
            throw TPerdaMatriz{};
        throw;
    }
}

// Run before the item query is built, so a store without its columns ends in a clear result
// instead of an SQL error. Only when all three names exist does the distinct count reach 3.
bool TemColunasLoja(db::Connection& remota, qint64 loja) {
    const QString n = QString::number(loja);
    const db::Result r =
        NaMatriz(remota,
                 S("select count(distinct lower(column_name)) as n from information_schema.columns "
                   "where table_schema = current_schema() and lower(table_name) = 'entrad2' "
                   "and lower(column_name) in (:pQtd, :pValor, :pAtualizou)"),
                 {{S("pQtd"), QString(S("loja") + n)},
                  {S("pValor"), QString(S("valor_loja") + n)},
                  {S("pAtualizou"), QString(S("atualizou") + n)}});
    return r.integerOr(0, S("n"), 0) == 3;
}

const char* const kColunasLinha =
    "pk, emissao, numero_entrada, codigo_produto, nome_produto, qtd, custo, ml, preco_vista, total_vista, "
    "historico";

// The filter goes into the SQL as it stands, so pass only constants written in the code, never
// typed text. Ending the order with pk keeps rows of the same date and product in a stable
// sequence.
QList<TLinhaConfere> LeLinhas(db::Connection& c, const char* filtro) {
    const db::Result r = c.exec(S("select ") + S(kColunasLinha) + S(" from confereentradas where ") +
                                S(filtro) + S(" order by emissao, codigo_produto, pk"));
    QList<TLinhaConfere> l;
    for (int i = 0; i < r.rows(); ++i) {
        TLinhaConfere x;
        x.pk = r.integerOr(i, S("pk"), 0);
        // A null date becomes an invalid QDate. A null entry number stays empty in its optional,
        // while a null product code or quantity reads as 0.
        x.emissao = r.date(i, S("emissao")).value_or(QDate());
        x.numeroEntrada = r.integer(i, S("numero_entrada"));
        x.codigoProduto = r.integerOr(i, S("codigo_produto"), 0);
        x.nomeProduto = r.text(i, S("nome_produto"));
        x.qtd = r.integerOr(i, S("qtd"), 0);
        x.custo = r.decimalOr(i, S("custo"));
        x.ml = r.decimalOr(i, S("ml"));
        x.precoVista = r.decimalOr(i, S("preco_vista"));
        x.totalVista = r.decimalOr(i, S("total_vista"));
        x.historico = r.text(i, S("historico"));
        l << x;
    }
    return l;
}

// The coalesce makes a null flag count as false; a bare "not conferido" would be null for such a
// row and hide it. The list and the updates that archive or confirm share this condition, so they
// agree on what is new.
const char* const kNova = "not coalesce(conferido, false) and not coalesce(arquivado, false)";

// A null amount stays null instead of turning into zero. Ties go to the even digit: 2.345 becomes
// 2.34 and 2.355 becomes 2.36.
QVariant Dinheiro(const db::Result& r, int i, const char* coluna) {
    const auto d = r.decimal(i, S(coluna));
    return d ? QVariant::fromValue(d->rounded(2, Rounding::HalfEven)) : QVariant();
}

} // namespace

bool EstacaoServidor(const QString& hostLocal) {
    const QString h = hostLocal.trimmed();
    return h.isEmpty() || h.compare(S("localhost"), Qt::CaseInsensitive) == 0;
}

void AbreConexaoMatriz(db::Connection& remota, const QString& host, const TAcessoMatriz& acesso) {
    // Closed before anything can fail, so after an error the connection does not remain on an
    // earlier host.
    remota.close();
    db::ConnectionSettings s;
    s.host = host.trimmed();
    s.port = acesso.porta;
    s.database = acesso.banco;
    s.user = acesso.usuario;
    s.password = acesso.senha;
    s.applicationName = S("Tulvar - conferência da matriz");
    // Raised with 08001, the SQLSTATE for a connection that could not be established;
    // TomaItensMatriz reports it as SemConexao like any other failure to open.
    if (s.host.isEmpty())
        throw db::Error(S("Endereço do servidor da matriz não informado"), S("08001"));
    remota.open(s);
}

QString MensagemTomada(const TTomada& t) {
    switch (t.resultado) {
    case TResultadoTomada::Feito:
        return QString();
    case TResultadoTomada::NaoServidor:
        return S("Faça a transmissão dos Arquivos apenas pelo Servidor! caso já tenha efetuado não precisa "
                 "fazer novamente");
    case TResultadoTomada::SemAcesso:
        return S("Acesso ao banco de dados da matriz não configurado!");
    case TResultadoTomada::SemConexao:
        return S("Impossivel Conectar ao Servidor remoto! tente novamente mais tarde!");
    case TResultadoTomada::LojaNaoEncontrada:
        return S("Loja não encontrada no Servidor!");
    case TResultadoTomada::LojaSemColunas:
        // Needs t.loja, which TomaItens sets before it can return this result.
        return S("Loja ") + QString::number(t.loja) + S(" não configurada nas entradas da matriz!");
    }
    return QString();
}

namespace {

// One item into the inbox, committed; false when it failed (left for the next run). An item that
// another run put there meanwhile counts as there.
bool PoeNaCaixa(db::Connection& local, const db::Result& itens, int i, qint64 pk, TTomada& t) {
    try {
        // Each item has its own transaction, so a failing one undoes only itself and the items
        // before it stay committed. Both flags are written false, which makes the row new in the
        // sense of kNova. For the quantity, 2.5 is stored as 2 and 3.5 as 4.
        db::Transaction tr(local, db::Isolation::ReadCommitted);
        local.exec(
            S("insert into confereentradas (emissao, numero_entrada, codigo_fornecedor, nome_fornecedor, "
              "codigo_produto, nome_produto, qtd, custo, ml, preco_vista, total_vista, preco_prazo, "
              "conferido, arquivado, pk_matriz) values (:pEmissao, :pNumero, :pCodForn, :pNomeForn, "
              ":pCodProd, :pNomeProd, :pQtd, :pCusto, :pMl, :pVista, :pTotal, :pPrazo, false, false, "
              ":pPk)"),
            {{S("pEmissao"), itens.date(i, S("emissao")).value_or(QDate())},
             {S("pNumero"), db::valorOuNulo(itens.integer(i, S("numero")))},
             {S("pCodForn"), db::valorOuNulo(itens.integer(i, S("codigo_fornecedor")))},
             {S("pNomeForn"), itens.text(i, S("nome_fornecedor")).left(100)},
             {S("pCodProd"), db::valorOuNulo(itens.integer(i, S("codigo_produto")))},
             {S("pNomeProd"), itens.text(i, S("nome_produto")).left(100)},
             // a fractional share put into the whole-number quantity goes to the even neighbour
             {S("pQtd"), qint64(itens.decimalOr(i, S("qtd")).rounded(0, Rounding::HalfEven).toInt64())},
             {S("pCusto"), Dinheiro(itens, i, "custo_un")},
             {S("pMl"), Dinheiro(itens, i, "ml")},
             {S("pVista"), Dinheiro(itens, i, "preco_venda_vista")},
             {S("pTotal"), Dinheiro(itens, i, "valor")},
             {S("pPrazo"), Dinheiro(itens, i, "preco_venda_prazo")},
             {S("pPk"), pk}});
        tr.commit();
        // Counted only after the commit, so the total never includes a row that was rolled back.
        ++t.tomados;
        return true;
    } catch (const db::Error& e) {
        // A lost local connection would fail every remaining item too, so it ends the run.
        if (e.isConnectionFailure())
            throw;
        // True for a duplicate lets the caller mark the item at the head office, though tomados
        // does not rise for it. Any other error gives false and leaves the item unmarked.
        return e.isUniqueViolation();
    }
}

// Works on the caller's t, so the counts reached so far survive when TPerdaMatriz interrupts the
// loop.
TTomada TomaItens(db::Connection& local, db::Connection& remota, const TContextoMatriz& contexto,
                  TTomada& t) {
    auto fim = [&t](TResultadoTomada r) {
        t.resultado = r;
        return t;
    };
    // The stored CNPJ and the station's are both trimmed before comparing. When several stores
    // share it, the lowest codigo wins. The number is fetched as text so that NumeroLoja can judge
    // it.
    const db::Result loja = NaMatriz(
        remota,
        S("select cast(codigo as text) as numero_loja from loja where trim(cast(cnpj as text)) = :pCnpj "
          "order by codigo limit 1"),
        {{S("pCnpj"), contexto.cnpjEmitente.trimmed()}});
    const std::optional<qint64> n = loja.isEmpty() ? std::nullopt : NumeroLoja(loja.text(0, 0));
    if (!n)
        return fim(TResultadoTomada::LojaNaoEncontrada);
    t.loja = *n;
    if (!TemColunasLoja(remota, *n))
        return fim(TResultadoTomada::LojaSemColunas);
    const TColunasLoja col = ColunasLoja(*n);
    // "is not true" selects both false and null marks, so items whose mark was never set are taken
    // as well. Items with no share for this store are left out by the quantity test.
    const db::Result itens =
        NaMatriz(remota, S("select e1.emissao, e1.numero, e1.codigo_fornecedor, e1.nome_fornecedor, e2.pk, "
                           "e2.codigo_produto, e2.nome_produto, e2.custo_un, e2.ml, e2.preco_venda_vista, "
                           "e2.preco_venda_prazo, e2.") +
                             col.qtd + S(" as qtd, e2.") + col.valor +
                             S(" as valor from entrad2 e2 join entrad1 e1 on e1.numero = e2.numero "
                               "where e1.online is true and e2.") +
                             col.qtd + S(" > 0 and e2.") + col.atualizou +
                             S(" is not true order by e1.numero, e2.pk"));
    const QString marca = S("update entrad2 set ") + col.atualizou + S(" = true where pk = :pPk");
    for (int i = 0; i < itens.rows(); ++i) {
        const qint64 pk = itens.integerOr(i, S("pk"), 0);
        // Finds items that an earlier run committed here but did not get marked at the head
        // office; they skip the insert and go straight to the mark.
        const bool naCaixa =
            !local.exec(S("select 1 from confereentradas where pk_matriz = :pPk"), {{S("pPk"), pk}})
                 .isEmpty();
        // Without the mark the item is selected again by the next run, which is how a failed
        // insert gets retried.
        if (!naCaixa && !PoeNaCaixa(local, itens, i, pk, t))
            continue;
        try {
            NaMatriz(remota, marca, {{S("pPk"), pk}});
            // Can exceed tomados: of five items, with two already in the inbox and one failing its
            // insert, tomados ends at 2 and marcados at 4.
            ++t.marcados;
        } catch (const db::Error&) {
            // In the inbox already: the next run marks it.
        }
    }
    return t;
}

} // namespace

// The checks run from cheapest to costliest, and no connection is tried before the station and the
// login are accepted. `remota` is left open after a completed run; closing it is up to the caller.
// An error on the local connection is not turned into a result but reaches the caller as
// db::Error.
TTomada TomaItensMatriz(db::Connection& local, db::Connection& remota, const TContextoMatriz& contexto) {
    TTomada t;
    auto fim = [&t](TResultadoTomada r) {
        t.resultado = r;
        return t;
    };
    if (!EstacaoServidor(contexto.hostLocal))
        return fim(TResultadoTomada::NaoServidor);
    // An unset function is treated like one that returns no login, since calling an empty
    // std::function would throw.
    const std::optional<TAcessoMatriz> acesso = contexto.acesso ? contexto.acesso() : std::nullopt;
    if (!acesso)
        return fim(TResultadoTomada::SemAcesso);
    try {
        AbreConexaoMatriz(remota, contexto.servidor, *acesso);
    } catch (const db::Error&) {
        // Not reached, or refused (the login, the database name).
        return fim(TResultadoTomada::SemConexao);
    }
    try {
        return TomaItens(local, remota, contexto, t);
    } catch (const TPerdaMatriz&) {
        // The result changes to SemConexao but the counts stay, so t still tells how many items
        // were stored and marked before the loss.
        return fim(TResultadoTomada::SemConexao);
    }
}

QList<TLinhaConfere> LeNovasEntradas(db::Connection& c) {
    return LeLinhas(c, kNova);
}

QList<TLinhaConfere> LeItensArquivados(db::Connection& c) {
    return LeLinhas(c, "coalesce(arquivado, false)");
}

QString GravaHistorico(db::Connection& c, qint64 pk, const QString& texto) {
    // Upper-casing comes before the cut because it can lengthen a text ("ß" becomes "SS"); the
    // other order could exceed 500 characters.
    const QString t = texto.toUpper().left(500);
    c.exec(S("update confereentradas set historico = :pHist where pk = :pPk"),
           {{S("pHist"), t}, {S("pPk"), pk}});
    return t;
}

bool ArquivaItem(db::Connection& c, qint64 pk) {
    // Test and change are one statement, so no other station can confirm the row between them;
    // zero affected rows means it was no longer new.
    return c.exec(S("update confereentradas set arquivado = true where pk = :pPk and ") + S(kNova),
                  {{S("pPk"), pk}})
               .affected() > 0;
}

// The claim and the product change share one transaction, so a failure in the second also releases
// the row. A product with stock 10 that receives 5 ends at 15, with a null stock counting as 0; an
// unknown code is created with stock and reorder point both at 5.
bool ConfirmaEntrada(db::Connection& c, qint64 pk, const QDate& hoje) {
    bool entrou = false;
    db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
        // Reset inside the block, so that a repeated run of it does not keep the outcome of an
        // earlier attempt.
        entrou = false;
        // The row is claimed first: a row another station confirmed or archived meanwhile enters
        // nothing a second time.
        const db::Result l =
            c.exec(S("update confereentradas set conferido = true where pk = :pPk and ") + S(kNova) +
                       S(" returning codigo_produto, nome_produto, qtd, custo, ml, preco_vista"),
                   {{S("pPk"), pk}});
        if (l.isEmpty())
            return;
        // A known product keeps its unit, NCM and fiscal profiles; the stock rises by a relative
        // statement, so a sale booked meanwhile on another station is not overwritten.
        c.exec(
            S("insert into produtos (codigo, nome, un, estoque, ponto_pedido, custo, ml, preco_vista, ncm, "
              "codigo_perfil_fiscal, codigo_perfil_fiscal_sat, ultima_entrada) values (:pCod, :pNome, 'UN', "
              ":pQtd, :pQtd, :pCusto, :pMl, :pVista, '61091000', 1, 1, :pHoje) on conflict (codigo) do "
              "update "
              "set nome = excluded.nome, estoque = coalesce(produtos.estoque, 0) + excluded.estoque, "
              "ponto_pedido = coalesce(produtos.ponto_pedido, 0) + excluded.ponto_pedido, "
              "custo = excluded.custo, ml = excluded.ml, preco_vista = excluded.preco_vista, "
              "ultima_entrada = excluded.ultima_entrada"),
            {{S("pCod"), db::valorOuNulo(l.integer(0, S("codigo_produto")))},
             {S("pNome"), l.text(0, S("nome_produto"))},
             {S("pQtd"), l.integerOr(0, S("qtd"), 0)},
             {S("pCusto"), db::valorOuNulo(l.decimal(0, S("custo")))},
             {S("pMl"), db::valorOuNulo(l.decimal(0, S("ml")))},
             {S("pVista"), db::valorOuNulo(l.decimal(0, S("preco_vista")))},
             {S("pHoje"), hoje}});
        // Reached only after both statements succeeded; the early return above leaves it false.
        entrou = true;
    });
    return entrou;
}

// Expects `remota` to be open already. Both ends of the period are included, and a start after the
// end gives an empty list.
QList<QDate> DatasTransferidas(db::Connection& remota, const QString& cnpj, const QDate& de,
                               const QDate& ate) {
    const db::Result r = remota.exec(
        S("select distinct data from estoqueconsolidado where cnpj = :pCnpj and data between :pDe "
          "and :pAte order by data"),
        {{S("pCnpj"), cnpj.trimmed()}, {S("pDe"), de}, {S("pAte"), ate}});
    QList<QDate> l;
    for (int i = 0; i < r.rows(); ++i)
        if (const auto d = r.date(i, 0))
            l << *d;
    return l;
}

} // namespace tulvar::estoque
