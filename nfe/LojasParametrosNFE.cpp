/*
 * Prepares and saves settings rows for new stores in PARAMETROS_NOTA. `LinhaNovaLoja` drafts a row
 * from the station's first one, and `GravaNovaLoja` saves a row after repeating the duplicate
 * check and the numbering under a lock. A number read from `ProximaLoja` outside that lock is only
 * a proposal.
 */
#include "nfe/LojasParametrosNFE.h"

#include "platform/db/Booking.h"

#include <QStringList>

namespace tulvar::nfe {

EmpresaJaCadastrada::EmpresaJaCadastrada()
    : Failure(QStringLiteral("Essa empresa já foi cadastrada, impossível continuar!")) {}

int ProximaLoja(db::Connection& conexao) {
    const auto r = conexao.exec(QStringLiteral("SELECT MAX(LOJA) AS SEQ FROM PARAMETROS_NOTA"));
    // MAX over an empty table is null, so the first store gets 1; with 7 as the largest the answer
    // is 8. Gaps are not filled.
    return int(r.integer(0, QStringLiteral("seq")).value_or(0)) + 1;
}

db::Params LinhaNovaLoja(db::Connection& conexao, int estacao) {
    const auto r =
        conexao.exec(QStringLiteral("SELECT *FROM PARAMETROS_NOTA WHERE ESTACAO = :wE ORDER BY LOJA"),
                     {{QStringLiteral("wE"), estacao}});
    db::Params linha;
    if (r.rows() == 0)
        return linha;
    static const QStringList kEmpresa{
        QStringLiteral("codigo_empresa"),        QStringLiteral("emitente_pessoa"),
        QStringLiteral("emitente_cnpj"),         QStringLiteral("emitente_razaosocial"),
        QStringLiteral("emitente_nomefantasia"), QStringLiteral("emitente_ie"),
        QStringLiteral("emitente_im"),           QStringLiteral("emitente_cnae")};
    const QStringList nomes = r.columnNames();
    // The start at 2 depends on the table's column order. The key columns are also skipped by
    // name, wherever they stand.
    for (int c = 2; c < nomes.size(); ++c) {
        const QString nome = nomes[c].toLower();
        if (nome == QLatin1String("estacao") || nome == QLatin1String("loja"))
            continue;
        // Cleared columns stay in the draft as nulls, so the caller still receives their names.
        if (kEmpresa.contains(nome) || r.isNull(0, c))
            linha.append({nome, QVariant()});
        else
            linha.append({nome, r.text(0, c)});
    }
    return linha;
}

bool EmpresaCadastrada(db::Connection& conexao, int estacao, const QString& cnpj) {
    const auto r = conexao.exec(QStringLiteral("SELECT EMITENTE_CNPJ, ESTACAO, LOJA FROM PARAMETROS_NOTA "
                                               "WHERE EMITENTE_CNPJ = :wCNPJ AND ESTACAO = :wE"),
                                {{QStringLiteral("wCNPJ"), cnpj}, {QStringLiteral("wE"), estacao}});
    return r.rows() > 0;
}

int GravaNovaLoja(db::Connection& conexao, int estacao, const QString& cnpj, const db::Params& colunas) {
    int loja = 0;
    db::runBooking(conexao, db::Isolation::ReadCommitted, [&](db::Transaction&) {
        // The lock lasts until the transaction ends. Without it two stations could both read 7 and
        // insert 8; under read committed, the one that waited then sees the other's committed row.
        conexao.exec(
            QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('parametros_nota'), hashtext('lojas'))"));
        if (EmpresaCadastrada(conexao, estacao, cnpj))
            throw EmpresaJaCadastrada();
        loja = ProximaLoja(conexao);
        QStringList nomes{QStringLiteral("estacao"), QStringLiteral("loja")};
        QStringList valores{QStringLiteral(":pEstacao"), QStringLiteral(":pLoja")};
        db::Params p{{QStringLiteral("pEstacao"), estacao}, {QStringLiteral("pLoja"), loja}};
        int i = 0;
        for (const auto& [coluna, valor] : colunas) {
            const QString nome = coluna.toLower();
            if (nome == QLatin1String("estacao") || nome == QLatin1String("loja"))
                continue;
            // Values are bound as `c1`, `c2` and so on. A column name can't be bound, so it goes
            // through `db::identifier`.
            const QString parametro = QStringLiteral("c%1").arg(++i);
            nomes << db::identifier(nome);
            valores << u':' + parametro;
            p.append({parametro, valor});
        }
        conexao.exec(QStringLiteral("INSERT INTO parametros_nota (%1) VALUES (%2)")
                         .arg(nomes.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))),
                     p);
    });
    return loja;
}

} // namespace tulvar::nfe
