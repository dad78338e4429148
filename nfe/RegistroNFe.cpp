/*
 * Stores and reloads NF-e headers and their child rows, keyed by the note's number and the store.
 * CarregaCabecalho sets the open note and fills the header map; GravaCabecalho writes the editor's
 * columns back from that map, and Abre refills the datasets. New notes and lines pass through
 * InsereNumerado, which draws the key and inserts in one transaction. While no note is open,
 * header updates are skipped and the datasets load empty.
 */
#include "nfe/RegistroNFe.h"

#include "platform/core/Decimal.h"
#include "platform/core/Failure.h"
#include "startup/uBancoDados.h"

#include <QStringList>

using namespace tulvar;

namespace nfe {

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

// Names and placeholders are built in step, so that each value meets its column. A line with
// `numero` and `p_s` gives four columns, bound to :wChave, :wLoja, :v0 and :v1.
qint64 InsereNumerado(db::Connection& c, const QString& tabela, const QString& chave, int loja,
                      const db::Params& colunas) {
    db::Transaction tr(c, db::Isolation::ReadCommitted);
    const qint64 numero = GeraSequencia(c, tabela, chave, loja);
    QStringList nomes{db::identifier(chave), QStringLiteral("loja")};
    QStringList marcas{QStringLiteral(":wChave"), QStringLiteral(":wLoja")};
    db::Params p{{QStringLiteral("wChave"), numero}, {QStringLiteral("wLoja"), loja}};
    int n = 0;
    for (const auto& [coluna, valor] : colunas) {
        nomes << db::identifier(coluna);
        marcas << QStringLiteral(":v%1").arg(n);
        p.append({QStringLiteral("v%1").arg(n), valor});
        ++n;
    }
    c.exec(QStringLiteral("insert into ") + db::identifier(tabela) + QStringLiteral(" (") + nomes.join(u',') +
               QStringLiteral(") values (") + marcas.join(u',') + u')',
           p);
    // Committing before the insert would release the numbering lock while the new key is still
    // unseen by the next station.
    tr.commit();
    return numero;
}

// Calls GeraSequencia for its lock and drops the number it returns, since the caller chose one. If
// 999 is then the store's largest number, its next note draws 1000.
void GravaNumeroInicial(db::Connection& c, int loja, qint64 numero) {
    const QString repetido = S("Já existe uma NFe com este número nesta loja!");
    db::Transaction tr(c, db::Isolation::ReadCommitted);
    GeraSequencia(c, S("nota1"), S("numero"), loja); // the store's numbering lock, held to the commit
    const db::Params p{{S("nNum"), numero}, {S("wL"), loja}};
    if (!c.exec(S("select 1 from nota1 where numero = :nNum and loja = :wL"), p).isEmpty())
        throw Failure(repetido);
    // The select above cannot see a row that another transaction has inserted but not committed; a
    // unique violation covers that case with the same message. Other database errors pass on
    // unchanged.
    try {
        c.exec(S("insert into nota1 (numero, loja) values (:nNum, :wL)"), p);
    } catch (const db::Error& e) {
        if (e.isUniqueViolation())
            throw Failure(repetido);
        throw;
    }
    tr.commit();
}

QVariant ValorCelula(const db::Result& r, int linha, int coluna) {
    if (r.isNull(linha, coluna))
        return {};
    // The labels are PostgreSQL type numbers: 1700 is numeric, 1082 date and 1083 time. Types
    // without a case, such as timestamps, come back as text.
    switch (r.columnType(coluna)) {
    case 20: // bigint
    case 21: // smallint
    case 23: // integer
        return *r.integer(linha, coluna);
    case 1700:
        return QVariant::fromValue(*r.decimal(linha, coluna));
    case 1082:
        return *r.date(linha, coluna);
    case 1083:
        return *r.time(linha, coluna);
    default:
        return r.text(linha, coluna);
    }
}

// NovaNota zeroes these and GravaCabecalho writes them, so a name added here takes effect in both
// and must exist in `nota1`.
const QStringList& ColunasValorNFe() {
    static const QStringList k{
        S("base_icms"),   S("valor_icms"),     S("base_subs"),  S("icms_subs"),      S("base_ipi"),
        S("valor_ipi"),   S("base_iss"),       S("valor_iss"),  S("valor_produtos"), S("valor_servicos"),
        S("subtotal1"),   S("descarga2"),      S("frete2"),     S("complemento2"),   S("outros2"),
        S("desconto2"),   S("subtotal2"),      S("valor_nota"), S("desconto"),       S("despesa_financeira"),
        S("valor_frete"), S("valor_despesas"), S("embalagem"),  S("valor_seguro"),   S("dinheiro"),
        S("cheque_bom"),  S("cheque_pre"),     S("cartao"),     S("ticket"),         S("outros"),
        S("troco")};
    return k;
}

const QStringList& ColunasEditorNFe() {
    static const QStringList k = [] {
        QStringList l{S("emissao"),
                      S("data_saida"),
                      S("hora_saida"),
                      S("tipo_se"),
                      S("tipo"),
                      S("natureza"),
                      S("finalidade"),
                      S("frete"),
                      S("consumidor"),
                      S("presencial"),
                      S("codigo_cliente"),
                      S("nome_cliente"),
                      S("inf_adicionaisfisco"),
                      S("inf_adicionais"),
                      S("justificacontingencia"),
                      S("cancela"),
                      S("status"),
                      S("codigo_transportadora"),
                      S("nome_transportadora"),
                      S("placa_transportadora"),
                      S("transporta_placa"),
                      S("transporta_estado"),
                      S("transporta_rntc"),
                      S("local_entrega"),
                      S("endereco_entrega"),
                      S("numero_entrega"),
                      S("complemento_entrega"),
                      S("bairro_entrega"),
                      S("codigo_cidade_entrega"),
                      S("cidade_entrega"),
                      S("estado_entrega")};
        l << ColunasValorNFe();
        return l;
    }();
    return k;
}

TRegistroNFe::TRegistroNFe(db::Connection& c, int loja) : c_(c), loja_(loja) {}

// Without a note `nNum` is null, and `numero = null` matches no row, so a delete bound with it
// removes nothing.
db::Params TRegistroNFe::Chave() const {
    return {{QStringLiteral("nNum"), numero_ ? QVariant(*numero_) : QVariant()},
            {QStringLiteral("wL"), loja_}};
}

bool TRegistroNFe::CarregaCabecalho(std::optional<qint64> numero) {
    // The old note is dropped before the query and `numero_` is set after the header is read, so a
    // failed read leaves no note open.
    numero_.reset();
    cabecalho_.clear();
    if (!numero)
        return false;
    const auto r = c_.exec(QStringLiteral("select * from nota1 where numero = :nCod and loja = :wL"),
                           {{QStringLiteral("nCod"), *numero}, {QStringLiteral("wL"), loja_}});
    if (r.isEmpty())
        return false;
    for (int i = 0; i < r.columns(); ++i)
        cabecalho_.insert(r.columnName(i).toLower(), ValorCelula(r, 0, i));
    numero_ = numero;
    return true;
}

qint64 TRegistroNFe::NovaNota(const TNovaNotaNFe& n) {
    // The time is rebuilt from hours, minutes and seconds to drop the milliseconds; an empty
    // `natureza` is stored as null.
    db::Params p{
        {S("emissao"), n.agora.date()},
        {S("data_saida"), n.agora.date()},
        {S("hora_saida"), QTime(n.agora.time().hour(), n.agora.time().minute(), n.agora.time().second())},
        {S("tipo"), S("0")},
        {S("tipo_se"), S("S")},
        {S("frete"), S("3")},
        {S("finalidade"), 0},
        {S("cancela"), S("N")},
        {S("natureza"), n.natureza.isEmpty() ? QVariant() : QVariant(n.natureza)},
        {S("consumidor"), n.consumidor},
        {S("presencial"), n.presencial}};
    if (!n.infAdicionaisFisco.trimmed().isEmpty())
        p.append({S("inf_adicionaisfisco"), n.infAdicionaisFisco.trimmed()});
    for (const QString& v : ColunasValorNFe())
        p.append({v, QVariant::fromValue(Decimal(0, 2))});
    const qint64 numero = InsereNumerado(c_, S("nota1"), S("numero"), loja_, p);
    CarregaCabecalho(numero);
    return numero;
}

// Writes the listed columns whether or not they changed. One absent from the map goes out as an
// invalid QVariant, that is null, so the map must hold a fully loaded header.
void TRegistroNFe::GravaCabecalho() {
    if (!numero_)
        return;
    QStringList sets;
    db::Params p = Chave();
    for (const QString& col : ColunasEditorNFe()) {
        sets << db::identifier(col) + QStringLiteral(" = :c_") + col;
        p.append({QStringLiteral("c_") + col, cabecalho_.value(col)});
    }
    c_.exec(QStringLiteral("update nota1 set ") + sets.join(QStringLiteral(", ")) +
                QStringLiteral(" where numero = :nNum and loja = :wL"),
            p);
}

void TRegistroNFe::GravaStatus(const QString& status) {
    // `status` is also among the columns GravaCabecalho writes, so without this the next header
    // write would bring the old status back.
    cabecalho_.insert(S("status"), status);
    if (!numero_)
        return;
    db::Params p = Chave();
    p.append({S("pStatus"), status});
    c_.exec(S("update nota1 set status = :pStatus where numero = :nNum and loja = :wL"), p);
}

// `filtro` is appended as it stands, so it must be empty or begin with ` and`.
void TRegistroNFe::Abre(ui::ResultModel& m, const QString& tabela, const QString& filtro,
                        const QString& ordem) {
    const QString base = QStringLiteral("select * from ") + tabela;
    if (!numero_) {
        m.setResult(c_.exec(base + QStringLiteral(" where 1 = -1")));
        return;
    }
    m.setResult(c_.exec(base + QStringLiteral(" where numero = :nNum and loja = :wL") + filtro +
                            QStringLiteral(" order by ") + ordem,
                        Chave()));
}

void TRegistroNFe::ApagaLinhasSemProduto() {
    if (numero_)
        c_.exec(S("delete from nota2 where numero = :nNum and codigo_produto is null and loja = :wL"),
                Chave());
}

// The delete comes before the reads, or the datasets would show lines already gone. A line fresh
// from IncluiLinha has no product yet, so a reload before one is stored removes it.
void TRegistroNFe::AtualizaSQL() {
    MarcaLinhasAlteradas();
    ApagaLinhasSemProduto();
    Abre(produtos_nota, S("nota2"), S(" and p_s = 'P'"), S("pk"));
    Abre(Servicos_Nota, S("nota2"), S(" and p_s = 'S'"), S("pk"));
    Abre(nota3, S("nota3"), QString(), S("pk"));
    Abre(nota2, S("nota2"), QString(), S("pk"));
}

// Coupons, volumes and referenced notes each reload on request: AtualizaSQL does not refresh them,
// and their reloads do not move the line version.
void TRegistroNFe::atualizaCupoms() {
    Abre(nota4, S("nota4"), QString(), S("pk"));
}

void TRegistroNFe::atualizaVolumes() {
    Abre(Trans_volumes, S("nota_volumes"), QString(), S("codigo"));
}

void TRegistroNFe::atualizaReferenciadas() {
    Abre(NOTAS_REFERENCIADAS, S("nota_referenciadas"), QString(), S("codigo"));
}

qint64 TRegistroNFe::IncluiLinha(const QString& p_s) {
    MarcaLinhasAlteradas();
    return InsereNumerado(c_, S("nota2"), S("pk"), loja_,
                          {{S("numero"), numero_ ? QVariant(*numero_) : QVariant()}, {S("p_s"), p_s}});
}

// `pk` is numbered per store, so two stores can hold the same value; filtering by store spares the
// other's line, and the number confines the delete to the open note.
void TRegistroNFe::ExcluiLinha(qint64 pk) {
    MarcaLinhasAlteradas();
    db::Params p = Chave();
    p.append({S("pPk"), pk});
    c_.exec(S("delete from nota2 where pk = :pPk and numero = :nNum and loja = :wL"), p);
}

} // namespace nfe
