/*
 * Holds the rules around saving a customer: which fields are required, whether a document is
 * repeated or invalid, address completion and the yearly renewal. The station's parameters are
 * read first and passed to ChecaGravacaoCliente, which works on the given data without touching
 * the database. The other checks are separate functions that the caller has to combine, such as
 * RenovadoNoMes before GravaRenovacao. SemCaracteres underlies the document and required-field
 * tests, so that a mask with nothing typed in it counts as empty.
 */
#include "parties/RegrasClientes.h"

#include "platform/db/Pesquisa.h"

#include "shell/funcoes_validacao.h"

using namespace tulvar;

ParametrosCliente LeParametrosCliente(db::Connection& c, int estacao) {
    const db::Result r = c.exec(QStringLiteral("SELECT * FROM parametros_clientes WHERE estacao = :nEst"),
                                {{QStringLiteral("nEst"), estacao}});
    ParametrosCliente p;
    // A station without a row gets the default parameters and no error.
    if (r.rows() == 0)
        return p;
    // A column that is absent from the table or null reads as false, so the select still works
    // where a parameter column does not exist. "T ", "true" and "1" are true after trimming and
    // lowering; other texts are false.
    const auto flag = [&](const char* coluna) {
        const int col = r.column(QString::fromLatin1(coluna));
        if (col < 0 || r.isNull(0, col))
            return false;
        const QString t = r.text(0, col).trimmed().toLower();
        return t == u"t" || t == u"true" || t == u"1";
    };
    p.obriga_cpf_cnpj = flag("obriga_cpf_cnpj");
    p.pedir_senha_para_alterar = flag("pedir_senha_para_alterar");
    p.obriga_endereco = flag("obriga_endereco");
    p.obriga_telefone = flag("obriga_telefone");
    return p;
}

// Trimming comes after the removal, so blanks around the removed signs go too: "   .   .   -  "
// without ".-" is empty. Blanks between remaining characters stay unless the caller lists the
// blank among the characters.
QString SemCaracteres(const QString& texto, const QString& caracteres) {
    QString s;
    for (QChar ch : texto)
        if (!caracteres.contains(ch))
            s += ch;
    return s.trimmed();
}

// Tests run in a fixed order and the first failure is returned with its message and the field to
// focus; nullopt means the record may be saved. Reordering the tests changes which message the
// user sees first.
std::optional<RecusaGravacao> ChecaGravacaoCliente(const ParametrosCliente& p, const GravacaoCliente& g,
                                                   const std::function<bool()>& confirmaCpfRepetido) {
    const auto recusa = [](const char* m, const char* foco) {
        return RecusaGravacao{QString::fromUtf8(m), QString::fromLatin1(foco)};
    };
    if (p.obriga_cpf_cnpj) {
        // Anything but "J" is treated as a natural person and needs a CPF.
        if (g.pessoa == QLatin1String("J")) {
            if (SemCaracteres(g.cnpj, QStringLiteral(".-/")).isEmpty())
                return recusa("Obrigatório informar CNPJ!", "cnpj");
        } else if (SemCaracteres(g.cpf, QStringLiteral(".-")).isEmpty()) {
            return recusa("Obrigatório informar CPF!", "cpf");
        }
    }
    if (p.obriga_endereco) {
        // The signs are ignored, so a field holding just "-" or "." counts as not filled in.
        const QString pontos = QStringLiteral(".-");
        if (SemCaracteres(g.endereco, pontos).isEmpty())
            return recusa("Obrigatório informar o Endereço!", "endereco");
        if (SemCaracteres(g.numero, pontos).isEmpty())
            return recusa("Obrigatório informar o Número!", "NUMERO");
        if (SemCaracteres(g.bairro, pontos).isEmpty())
            return recusa("Obrigatório informar o Bairro!", "bairro");
        if (SemCaracteres(g.cep, pontos).isEmpty())
            return recusa("Obrigatório informar o CEP!", "cep");
        if (SemCaracteres(g.estado, pontos).isEmpty())
            return recusa("Obrigatório informar o Estado!", "codigo_estado");
        if (SemCaracteres(g.cidade, pontos).isEmpty())
            return recusa("Obrigatório informar a Cidade!", "codigo_cidade");
    }
    if (p.obriga_telefone) {
        const QString sinais = QStringLiteral(".-()");
        // One of the two phones is enough; the refusal needs both to be empty, and the focus then
        // goes to telefone.
        if (SemCaracteres(g.telefone, sinais).isEmpty() && SemCaracteres(g.celular, sinais).isEmpty())
            return recusa("Obrigatório informar pelo menos um Telefone!", "telefone");
    }
    // This applies whatever the station's parameters say. The comparison is exact, so an empty
    // country or "Brasil" also requires the rg.
    if (g.pais != QLatin1String("BRASIL") && g.rg.trimmed().isEmpty())
        return recusa(
            "Para Cadastrar um cliente extrangeiro, informe um documento \\n pode ser o passaporte no "
            "campo RG, assim será possivel emitir NFe para o Exterior",
            "rg");
    if (g.adicionando) {
        // The callback stands last so that it runs just for a new natural person with a CPF filled
        // in; an unset callback skips the question. When it returns false, the refusal carries an
        // empty message and the focus cpf.
        if (g.cpf.trimmed() != QLatin1String(".   .   -") &&
            !SemCaracteres(g.cpf, QStringLiteral(".- ")).isEmpty() && g.pessoa == QLatin1String("F") &&
            confirmaCpfRepetido && !confirmaCpfRepetido())
            return RecusaGravacao{QString(), QStringLiteral("cpf")};
        if (g.nome.trimmed().isEmpty())
            return recusa("O Campo Nome é De Preenchimento Obrigatório!", "nome");
    }
    return std::nullopt;
}

namespace {
// The column name is joined into the SQL, so it must stay a fixed name from the code; the document
// itself is a bound value. It is compared as stored, punctuation included. Passing the customer's
// own code in excluido keeps an existing record from matching itself.
bool existeOutro(db::Connection& c, const char* coluna, const QString& valor,
                 std::optional<qint64> excluido) {
    QString sql = QStringLiteral("select nome from clientes where ") + QString::fromLatin1(coluna) +
                  QStringLiteral(" = :nDoc");
    db::Params p{{QStringLiteral("nDoc"), valor}};
    if (excluido) {
        sql += QStringLiteral(" and codigo <> :nCod");
        p.append({QStringLiteral("nCod"), *excluido});
    }
    return c.exec(sql + QStringLiteral(" limit 1"), p).rows() > 0;
}
} // namespace

bool CpfCadastrado(db::Connection& c, const QString& cpf, std::optional<qint64> excluido) {
    return existeOutro(c, "cpf", cpf, excluido);
}

bool CnpjCadastrado(db::Connection& c, const QString& cnpj, std::optional<qint64> excluido) {
    return existeOutro(c, "cnpj", cnpj, excluido);
}

// Puts the punctuation into 14 bare digits: "11222333000181" gives "11.222.333/0001-81". The
// length is not checked; shorter input leaves parts empty while the separators remain.
QString ChaveCnpjPesquisa(const QString& d) {
    return d.mid(0, 2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12, 2);
}

QString CompletaEndereco(db::Connection& c, const QString& coluna, const QString& digitado) {
    // The column name becomes part of the SQL, so it is reduced to one of two fixed names; any
    // value other than "bairro" means endereco.
    const QString col =
        coluna == QLatin1String("bairro") ? QStringLiteral("bairro") : QStringLiteral("endereco");
    // The ordering makes the single row the first match in sort order, not an arbitrary one. The
    // escape clause has to go with the pattern from likePattern so that wildcards typed by the
    // user are matched literally.
    const db::Result r =
        c.exec(QStringLiteral("select ") + col + QStringLiteral(" from enderecos where ") + col +
                   QStringLiteral(" like :pTexto") + QLatin1String(tulvar::db::kLikeEscape) +
                   QStringLiteral(" order by ") + col + QStringLiteral(" limit 1"),
               {{QStringLiteral("pTexto"), tulvar::db::likePattern(digitado, tulvar::db::Like::Prefixo)}});
    return r.rows() > 0 && !r.isNull(0, 0) ? r.text(0, 0) : QString();
}

QDate ProximaRenovacao(const QDate& atual) {
    // If the day does not exist a year later, Qt takes the last day of that month: 29/02/2024
    // gives 28/02/2025.
    return atual.addMonths(12);
}

bool RenovadoNoMes(db::Connection& c, qint64 cliente, const QDate& hoje) {
    // Both ends of "between" are included, so the range is the whole calendar month: for
    // 15/02/2024 it runs from 01/02 to 29/02. What counts is the day the renewal was generated,
    // not the new due date.
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    return c.exec(QStringLiteral("select * from clientes_renovacao where data_gerada between :pDia and :uDia "
                                 "and codigo_cliente = :pCod"),
                  {{QStringLiteral("pDia"), primeiro},
                   {QStringLiteral("uDia"), primeiro.addMonths(1).addDays(-1)},
                   {QStringLiteral("pCod"), cliente}})
               .rows() > 0;
}

// Inserts without looking for an earlier renewal, so the caller must ask RenovadoNoMes first. The
// value of hoje goes into data_gerada, the column that check reads.
void GravaRenovacao(db::Connection& c, qint64 cliente, const QDate& hoje, const QDate& nova) {
    c.exec(QStringLiteral("insert into clientes_renovacao (codigo_cliente, data_gerada, data_renovacao) "
                          "values (:pCod, :pHoje, :pNova)"),
           {{QStringLiteral("pCod"), cliente},
            {QStringLiteral("pHoje"), hoje},
            {QStringLiteral("pNova"), nova}});
}

// An empty mask is not reported as invalid; whether a CPF is required is decided in
// ChecaGravacaoCliente. ValidaCPF receives the text without dots, dashes and blanks.
bool CpfInvalido(const QString& mostrado) {
    const QString d = SemCaracteres(mostrado, QStringLiteral(".- "));
    return !d.isEmpty() && !ValidaCPF(d);
}

// Works as CpfInvalido does, but also removes the slash of the CNPJ before the check.
bool CnpjInvalido(const QString& mostrado) {
    const QString d = SemCaracteres(mostrado, QStringLiteral("./- "));
    return !d.isEmpty() && !ValidaCGC(d);
}
