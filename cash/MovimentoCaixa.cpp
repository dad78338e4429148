/*
 * Writes and reads cash movements: the header row in caimov1 and its detail rows in caimov2 to
 * caimov5. Each table has one list pairing column names with member pointers, and the generic
 * Insere, InsereVarias and LeCaimov1 walk these lists instead of spelling out SQL per table. The
 * header goes first, because its lancamento links the details to it, and the details demand an
 * open transaction so that they stand or fall with it. Details can also be copied in bulk from a
 * station's work table. NumeroCaixaAtual finds the session number a new movement belongs to.
 */
#include "cash/MovimentoCaixa.h"

#include "platform/db/Pipeline.h"

#include <QStringList>
#include <QVariant>

#include <variant>

using tulvar::Decimal;
using tulvar::db::Connection;
using tulvar::db::identifier;
using tulvar::db::Params;
using tulvar::db::Result;
using tulvar::db::stationTable;

// The comparison is exact, upper and lower case included. Both functions that insert into caimov1
// refuse what is not listed here, so a new operation has to be added to this list before it can be
// stored.
bool OperacaoCaixa::Valida(const QString& codigo) {
    for (const QString* c : {&Recebimento, &Retirada, &Suprimento, &Devolucao, &Adiantamento})
        if (codigo == *c)
            return true;
    return false;
}

// A missing code or an empty name leaves what the movement already holds, so signing with a blank
// user erases nothing.
void AssinaMovimento(TCaimov1& m, const TUsuarioCaixa& u) {
    if (u.codigo)
        m.codigo_usuario = u.codigo;
    if (!u.nome.isEmpty())
        m.nome_usuario = u.nome;
}

namespace {

// A column of one of the tables and the field of its row type that holds it.
template <class R>
using Campo = std::variant<int R::*, qint64 R::*, QDate R::*, QString R::*, std::optional<int> R::*,
                           std::optional<qint64> R::*, std::optional<QString> R::*,
                           std::optional<Decimal> R::*, std::optional<QDate> R::*, std::optional<QTime> R::*>;
// Ties a column name to a field of R. A field of a type that Campo does not list needs a new
// alternative there and a matching branch in Le.
template <class R> struct Coluna {
    const char* nome;
    Campo<R> campo;
};

// A plain field always yields a value, so a 0 or an empty text is written to the column as it is.
template <class T> std::optional<QVariant> Valor(const T& v) {
    return QVariant::fromValue(v);
}
// Overload resolution prefers this one for optionals, being the more specialised. Empty means
// "leave the column out", while an optional holding 0 is still written as 0.
template <class T> std::optional<QVariant> Valor(const std::optional<T>& v) {
    if (!v)
        return std::nullopt;
    return QVariant::fromValue(*v);
}

// Reads column `c` of the first row into the field, choosing the reader by the field's type at
// compile time. A NULL becomes 0 or an invalid date in plain number and date fields but stays
// empty in optional ones, so only the latter tell NULL from zero. The final branch serves the one
// alternative left, the optional time.
template <class T> void Le(const Result& r, int c, T& destino) {
    if constexpr (std::is_same_v<T, int>)
        destino = int(r.integer(0, c).value_or(0));
    else if constexpr (std::is_same_v<T, qint64>)
        destino = r.integer(0, c).value_or(0);
    else if constexpr (std::is_same_v<T, QDate>)
        destino = r.date(0, c).value_or(QDate());
    else if constexpr (std::is_same_v<T, QString>)
        destino = r.text(0, c);
    else if constexpr (std::is_same_v<T, std::optional<int>>)
        destino = r.isNull(0, c) ? std::nullopt : std::optional<int>(int(*r.integer(0, c)));
    else if constexpr (std::is_same_v<T, std::optional<qint64>>)
        destino = r.integer(0, c);
    else if constexpr (std::is_same_v<T, std::optional<QString>>)
        destino = r.isNull(0, c) ? std::nullopt : std::optional<QString>(r.text(0, c));
    else if constexpr (std::is_same_v<T, std::optional<Decimal>>)
        destino = r.decimal(0, c);
    else if constexpr (std::is_same_v<T, std::optional<QDate>>)
        destino = r.date(0, c);
    else
        destino = r.time(0, c);
}

// Detail rows belong to a movement written in the same transaction.
void ExigeTransacao(Connection& conexao, const char* tabela) {
    if (!conexao.inTransaction())
        throw ErroMovimentoCaixa(
            QStringLiteral("As linhas de %1 só podem ser gravadas junto com o seu lançamento, "
                           "dentro de uma transação.")
                .arg(QLatin1String(tabela)));
}

// INSERT of the fields that hold a value, with the fixed values first; answers the `chave` column
// of the new row (0 without one).
template <class R>
qint64 Insere(Connection& conexao, const char* tabela, const QList<Coluna<R>>& colunas, const R& linha,
              const Params& fixos, const char* chave) {
    // Column names and placeholders grow side by side, and the two lists must stay in step, since
    // SQL pairs them by position.
    QStringList nomes, valores;
    Params p;
    for (const auto& [nome, valor] : fixos) {
        nomes << identifier(nome);
        valores << u':' + nome;
        p.append({nome, valor});
    }
    for (const Coluna<R>& c : colunas) {
        const std::optional<QVariant> v =
            std::visit([&](auto membro) { return Valor(linha.*membro); }, c.campo);
        // Skipping the column instead of sending NULL lets the database apply the column's
        // default.
        if (!v)
            continue;
        // The number is the count of parameters so far, which keeps the names unique: after one
        // fixed value the first field becomes p1 and the next one used p2. Skipped fields leave no
        // gap. A fixed value must not itself be named like that.
        const QString parametro = QStringLiteral("p%1").arg(p.size());
        nomes << identifier(QLatin1String(c.nome));
        valores << u':' + parametro;
        p.append({parametro, *v});
    }
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(identifier(QLatin1String(tabela)), nomes.join(QStringLiteral(", ")),
                           valores.join(QStringLiteral(", ")));
    // With no key to answer, the statement goes to execLater and its result is not read here; 0
    // only stands for "no key asked for".
    if (!chave) {
        tulvar::db::execLater(conexao, sql, p);
        return 0;
    }
    // The key comes back from the INSERT itself, so this path needs the result at once and uses
    // exec.
    sql += QStringLiteral(" RETURNING ") + identifier(QLatin1String(chave));
    const Result r = conexao.exec(sql, p);
    return r.integer(0, 0).value_or(0);
}

// The same for several rows in one statement: the fields that hold a value in any of them; a row
// without a value of one of those takes the column's default, as the row written alone would.
template <class R>
void InsereVarias(Connection& conexao, const char* tabela, const QList<Coluna<R>>& colunas,
                  const QList<R>& linhas, const Params& fixos) {
    // An INSERT with no tuple after VALUES is not valid SQL, so an empty list ends here.
    if (linhas.isEmpty())
        return;
    // Indexed by row and then by position in `colunas`, holding empty values too so that the
    // positions match `usada`.
    std::vector<std::vector<std::optional<QVariant>>> valores(linhas.size());
    QStringList nomes;
    for (const auto& f : fixos)
        nomes << identifier(f.first);
    std::vector<bool> usada;
    for (const Coluna<R>& c : colunas) {
        // One statement has one column list for all its rows, so a column enters as soon as a
        // single row has a value for it, and drops out when none has.
        bool alguma = false;
        for (int i = 0; i < linhas.size(); ++i) {
            valores[i].push_back(std::visit([&](auto membro) { return Valor(linhas[i].*membro); }, c.campo));
            alguma = alguma || valores[i].back().has_value();
        }
        usada.push_back(alguma);
        if (alguma)
            nomes << identifier(QLatin1String(c.nome));
    }
    // The fixed values are bound once, and each tuple refers to them by the same name.
    Params p = fixos;
    QStringList tuplas;
    for (const auto& linha : valores) {
        QStringList t;
        for (const auto& f : fixos)
            t << u':' + f.first;
        // Take fixed `lancamento` and two used columns, where the first row holds only the first
        // value and the second row only the second. The tuples become (:lancamento, :p1, DEFAULT)
        // and (:lancamento, DEFAULT, :p2). Each tuple therefore has as many items as there are
        // names, in the same order.
        for (std::size_t k = 0; k < linha.size(); ++k) {
            if (!usada[k])
                continue;
            if (!linha[k]) {
                // The column is already in the list because of another row, so it cannot be left
                // out here; DEFAULT gives this row the same result as omitting it.
                t << QStringLiteral("DEFAULT");
                continue;
            }
            const QString parametro = QStringLiteral("p%1").arg(p.size());
            t << u':' + parametro;
            p.append({parametro, *linha[k]});
        }
        tuplas << u'(' + t.join(QStringLiteral(", ")) + u')';
    }
    tulvar::db::execLater(conexao,
                          QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                              .arg(identifier(QLatin1String(tabela)), nomes.join(QStringLiteral(", ")),
                                   tuplas.join(QStringLiteral(", "))),
                          p);
}

using M1 = TCaimov1;
// The fields of caimov1 that are both written and read back; one missing here is silently neither
// stored nor loaded. `lancamento` stays out on purpose: it is generated by the database or passed
// as a fixed value, and LeCaimov1 reads it separately.
const QList<Coluna<M1>>& Colunas1() {
    static const QList<Coluna<M1>> c = {
        {"numero", &M1::numero},
        {"estacao", &M1::estacao},
        {"turno", &M1::turno},
        {"data", &M1::data},
        {"hora", &M1::hora},
        {"operacao", &M1::operacao},
        {"historico", &M1::historico},
        {"codigo_cliente", &M1::codigo_cliente},
        {"nome_cliente", &M1::nome_cliente},
        {"codigo_vendedor", &M1::codigo_vendedor},
        {"nome_vendedor", &M1::nome_vendedor},
        {"codigo_usuario", &M1::codigo_usuario},
        {"nome_usuario", &M1::nome_usuario},
        {"codigo_fornecedor", &M1::codigo_fornecedor},
        {"nome_fornecedor", &M1::nome_fornecedor},
        {"codigo_despesa", &M1::codigo_despesa},
        {"nome_despesa", &M1::nome_despesa},
        {"codigo_receita", &M1::codigo_receita},
        {"nome_receita", &M1::nome_receita},
        {"dinheiro", &M1::dinheiro},
        {"cheque_bom", &M1::cheque_bom},
        {"cheque_pre", &M1::cheque_pre},
        {"cartao", &M1::cartao},
        {"ticket", &M1::ticket},
        {"outros", &M1::outros},
        {"descricao_outros", &M1::descricao_outros},
        {"total", &M1::total},
        {"troco", &M1::troco},
        {"desconto", &M1::desconto},
        {"juros", &M1::juros},
        {"juro_recebimento", &M1::juro_recebimento},
        {"total_sem_juros", &M1::total_sem_juros},
        {"vale_compra", &M1::vale_compra},
        {"credito_compra", &M1::credito_compra},
        {"credito_compra_gerado", &M1::credito_compra_gerado},
        {"tipo_cartao", &M1::tipo_cartao},
        {"tipo_cartao_credito", &M1::tipo_cartao_credito},
        {"descricao_cartao", &M1::descricao_cartao},
        {"bandeira", &M1::bandeira},
        {"antecipacao", &M1::antecipacao},
        {"estornado", &M1::estornado},
        {"numero_venda", &M1::numero_venda},
        {"numero_venda_produto", &M1::numero_venda_produto},
        {"lancamento_pagamento", &M1::lancamento_pagamento},
        {"lanc_pagar", &M1::lanc_pagar},
    };
    return c;
}

using M2 = TCaimov2;
// `lancamento` is absent here and in the lists of the other detail tables because it arrives as a
// fixed value; listing it too would name the column twice in the INSERT.
const QList<Coluna<M2>>& Colunas2() {
    static const QList<Coluna<M2>> c = {
        {"estacao", &M2::estacao},
        {"numero", &M2::numero},
        {"data", &M2::data},
        {"operacao", &M2::operacao},
        {"documento", &M2::documento},
        {"abc", &M2::abc},
        {"lanc_receber", &M2::lanc_receber},
        {"lanc_pagar", &M2::lanc_pagar},
        {"valor", &M2::valor},
        {"valor_rec_parc", &M2::valor_rec_parc},
        {"tipo_rec_parc", &M2::tipo_rec_parc},
        {"tmp_valor", &M2::tmp_valor},
        {"valor_s_juro", &M2::valor_s_juro},
        {"desconto", &M2::desconto},
        {"flag", &M2::flag},
    };
    return c;
}

using M3 = TCaimov3;
const QList<Coluna<M3>>& Colunas3() {
    static const QList<Coluna<M3>> c = {
        {"numero", &M3::numero},
        {"data", &M3::data},
        {"titular", &M3::titular},
        {"cpf_cnpj", &M3::cpf_cnpj},
        {"banco", &M3::banco},
        {"agencia", &M3::agencia},
        {"conta", &M3::conta},
        {"cheque", &M3::cheque},
        {"valor", &M3::valor},
        {"data_pre", &M3::data_pre},
        {"lanc_cheque", &M3::lanc_cheque},
    };
    return c;
}

using M4 = TCaimov4;
// The `pk` that InsereCaimov4 answers is not among the fields, so it is left for the database to
// fill.
const QList<Coluna<M4>>& Colunas4() {
    static const QList<Coluna<M4>> c = {{"vencimento", &M4::vencimento}, {"valor", &M4::valor}};
    return c;
}

using M5 = TCaimov5;
const QList<Coluna<M5>>& Colunas5() {
    static const QList<Coluna<M5>> c = {
        {"vencimento", &M5::vencimento},
        {"valor", &M5::valor},
        {"comp", &M5::comp},
        {"numero_banco", &M5::numero_banco},
        {"agencia", &M5::agencia},
        {"nome_banco", &M5::nome_banco},
        {"c1", &M5::c1},
        {"numero_conta", &M5::numero_conta},
        {"c2", &M5::c2},
        {"numero_cheque", &M5::numero_cheque},
        {"serie", &M5::serie},
        {"c3", &M5::c3},
        {"titular", &M5::titular},
        {"nome_cliente", &M5::nome_cliente},
        {"cpf_cnpj_titular", &M5::cpf_cnpj_titular},
        {"telefone_titular", &M5::telefone_titular},
        {"cpf_cnpj_cliente", &M5::cpf_cnpj_cliente},
        {"telefone_cliente", &M5::telefone_cliente},
        {"celular_cliente", &M5::celular_cliente},
        {"celular_titular", &M5::celular_titular},
        {"obs", &M5::obs},
        {"dados", &M5::dados},
        {"baixa", &M5::baixa},
        {"data_baixa", &M5::data_baixa},
    };
    return c;
}

// The fixed value of the inserts. Its name serves as both column and parameter, giving
// `lancamento` in the column list and `:lancamento` among the values.
Params Lancamento(qint64 lancamento) {
    return {{QStringLiteral("lancamento"), lancamento}};
}

} // namespace

// Answers the generated `lancamento`, which the detail inserts then need. The operation is checked
// before any SQL, so a refused movement leaves the database untouched. No transaction is demanded
// here, since a movement may have no details.
qint64 InsereCaimov1(Connection& conexao, const TCaimov1& movimento) {
    if (!OperacaoCaixa::Valida(movimento.operacao))
        throw ErroMovimentoCaixa(
            QStringLiteral("Operação de caixa desconhecida: \"%1\".").arg(movimento.operacao));
    return Insere(conexao, "caimov1", Colunas1(), movimento, {}, "lancamento");
}

// For a caller that already holds the key: `movimento.lancamento` must be set beforehand, as it is
// written as it stands. Nothing has to be read back, so the insert goes through execLater.
void InsereCaimov1ComChave(Connection& conexao, const TCaimov1& movimento) {
    if (!OperacaoCaixa::Valida(movimento.operacao))
        throw ErroMovimentoCaixa(
            QStringLiteral("Operação de caixa desconhecida: \"%1\".").arg(movimento.operacao));
    Insere(conexao, "caimov1", Colunas1(), movimento, Lancamento(movimento.lancamento), nullptr);
}

// Pass `comChave` only when the new row's `pk` is needed: it makes the insert run at once for its
// result, while without it the answer is 0.
qint64 InsereCaimov2(Connection& conexao, qint64 lancamento, const TCaimov2& parcela, bool comChave) {
    ExigeTransacao(conexao, "caimov2");
    return Insere(conexao, "caimov2", Colunas2(), parcela, Lancamento(lancamento), comChave ? "pk" : nullptr);
}

// The transaction is checked before the list, so even an empty list throws outside one; inside one
// it writes nothing.
void InsereCaimov2(Connection& conexao, qint64 lancamento, const QList<TCaimov2>& parcelas) {
    ExigeTransacao(conexao, "caimov2");
    InsereVarias(conexao, "caimov2", Colunas2(), parcelas, Lancamento(lancamento));
}

// Unlike the inserts for caimov4 and caimov5, this one answers no key.
void InsereCaimov3(Connection& conexao, qint64 lancamento, const TCaimov3& cheque) {
    ExigeTransacao(conexao, "caimov3");
    Insere(conexao, "caimov3", Colunas3(), cheque, Lancamento(lancamento), nullptr);
}

qint64 InsereCaimov4(Connection& conexao, qint64 lancamento, const TCaimov4& parcela) {
    ExigeTransacao(conexao, "caimov4");
    return Insere(conexao, "caimov4", Colunas4(), parcela, Lancamento(lancamento), "pk");
}

qint64 InsereCaimov5(Connection& conexao, qint64 lancamento, const TCaimov5& cheque) {
    ExigeTransacao(conexao, "caimov5");
    return Insere(conexao, "caimov5", Colunas5(), cheque, Lancamento(lancamento), "pk");
}

// Changes these two columns of a movement already stored and leaves the rest alone. A `lancamento`
// that does not exist updates no row and is not reported.
void GravaJurosRecebimento(Connection& conexao, qint64 lancamento, const Decimal& total_sem_juros,
                           const Decimal& juro_recebimento) {
    conexao.exec(QStringLiteral("UPDATE caimov1 SET total_sem_juros = :pS, juro_recebimento = :pJ "
                                "WHERE lancamento = :pLanc"),
                 {{QStringLiteral("pS"), QVariant::fromValue(total_sem_juros)},
                  {QStringLiteral("pJ"), QVariant::fromValue(juro_recebimento)},
                  {QStringLiteral("pLanc"), lancamento}});
}

namespace {

// The INSERT of the copy: `nomes` the work table's columns, its key first.
QString CopiaSql(const QString& origem, const QStringList& nomes, const QString& destino) {
    QStringList colunas;
    // Starts at 1 to drop the work table's own key, which has no meaning in the destination. The
    // remaining columns must exist under the same names in both tables.
    for (int i = 1; i < nomes.size(); ++i)
        colunas << identifier(nomes[i]);
    const QString lista = colunas.join(QStringLiteral(", "));
    // For the columns pk, vencimento and valor this gives, quoting aside, INSERT INTO caimov4
    // (lancamento, vencimento, valor) SELECT :pLanc, vencimento, valor, ordered by pk. The list
    // carries its own leading comma, so a table with nothing but its key still yields valid SQL.
    // The ordering inserts the rows in the sequence of the work table.
    return QStringLiteral("INSERT INTO %1 (lancamento%2) SELECT :pLanc%2 FROM %3 ORDER BY %4")
        .arg(identifier(destino), lista.isEmpty() ? QString() : QStringLiteral(", ") + lista, origem,
             identifier(nomes.value(0, QStringLiteral("pk"))));
}

} // namespace

// Copies the station's work rows under the given movement and answers how many were copied, 0 for
// an empty work table. The work table itself is not cleared.
int CopiaTabelaTrabalho(Connection& conexao, const QString& prefixo, int estacao, const QString& destino,
                        qint64 lancamento) {
    ExigeTransacao(conexao, destino.toLatin1().constData());
    const QString origem = stationTable(prefixo, QString::number(estacao));
    // The condition is never true, so no row comes back, but the result still carries the column
    // names in table order, with the key expected first.
    const QStringList nomes =
        conexao.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = -1").arg(origem)).columnNames();
    const Result r = conexao.exec(CopiaSql(origem, nomes, destino), {{QStringLiteral("pLanc"), lancamento}});
    return int(r.affected());
}

// The same copy without asking the database for the columns, and without a count.
// `colunasTrabalho` must begin with the work table's key, because the first name is taken for the
// ordering and not copied; a list without it would lose a real column.
void CopiaTabelaTrabalhoDepois(Connection& conexao, const QString& prefixo, int estacao,
                               const QStringList& colunasTrabalho, const QString& destino,
                               qint64 lancamento) {
    ExigeTransacao(conexao, destino.toLatin1().constData());
    tulvar::db::execLater(conexao,
                          CopiaSql(stationTable(prefixo, QString::number(estacao)), colunasTrabalho, destino),
                          {{QStringLiteral("pLanc"), lancamento}});
}

int CopiaTmpCaimov4(Connection& conexao, int estacao, qint64 lancamento) {
    return CopiaTabelaTrabalho(conexao, QStringLiteral("TmpCaimov4"), estacao, QStringLiteral("caimov4"),
                               lancamento);
}

int CopiaTmpCaimov5(Connection& conexao, int estacao, qint64 lancamento) {
    return CopiaTabelaTrabalho(conexao, QStringLiteral("TmpCaimov5"), estacao, QStringLiteral("caimov5"),
                               lancamento);
}

// The condition looks at the key alone, so the answer tells whether the movement exists, not
// whether it was unmarked before.
bool MarcaEstornado(Connection& conexao, qint64 lancamento) {
    const Result r = conexao.exec(
        QStringLiteral("UPDATE caimov1 SET estornado = :pE WHERE lancamento = :pLanc"),
        {{QStringLiteral("pE"), EstornoCaixa::Estornado}, {QStringLiteral("pLanc"), lancamento}});
    return r.affected() > 0;
}

// An unknown `lancamento` answers nothing rather than a blank movement.
std::optional<TCaimov1> LeCaimov1(Connection& conexao, qint64 lancamento) {
    const Result r = conexao.exec(QStringLiteral("SELECT * FROM caimov1 WHERE lancamento = :pLanc"),
                                  {{QStringLiteral("pLanc"), lancamento}});
    if (r.isEmpty())
        return std::nullopt;
    TCaimov1 m;
    m.lancamento = r.integer(0, QStringLiteral("lancamento")).value_or(0);
    for (const Coluna<M1>& c : Colunas1()) {
        // Columns are found by name, so their order in the table does not matter, and a field
        // whose column the table lacks keeps its initial value.
        const int i = r.column(QLatin1String(c.nome));
        if (i >= 0)
            std::visit([&](auto membro) { Le(r, i, m.*membro); }, c.campo);
    }
    return m;
}

// Takes the station's highest session number and accepts it only if dated yesterday or later by
// the database's date, which lets a session run past midnight. If the latest is 57 and dates from
// two days ago, the answer is 0, meaning no session. `fechado` is not part of the condition, so a
// closed session can be answered too. The station is tested again outside the subquery because the
// same number may exist at another one.
int NumeroCaixaAtual(Connection& conexao, int estacao) {
    const Result r = conexao.exec(
        QStringLiteral(
            "SELECT numero, fechado, data FROM caixa WHERE numero = (select max(numero) as numero_caixa "
            "from caixa where estacao = :pEstacao) and data >= current_date - 1 and estacao = :pEstacao"),
        {{QStringLiteral("pEstacao"), estacao}});
    return r.isEmpty() ? 0 : int(r.integer(0, 0).value_or(0));
}

// With `reabriu` the day's first session is meant, not the latest: if the station has 10 and 12
// dated `hoje`, this answers 10, where the overload above would answer 12 if it is the highest.
// The day is the caller's `hoje` here, not the database's date, and no session on it gives 0.
int NumeroCaixaAtual(Connection& conexao, int estacao, bool reabriu, const QDate& hoje) {
    if (!reabriu)
        return NumeroCaixaAtual(conexao, estacao);
    const Result r = conexao.exec(
        QStringLiteral(
            "SELECT numero FROM caixa WHERE estacao = :pEstacao and data = :pData ORDER BY numero LIMIT 1"),
        {{QStringLiteral("pEstacao"), estacao}, {QStringLiteral("pData"), hoje}});
    return r.isEmpty() ? 0 : int(r.integer(0, 0).value_or(0));
}
