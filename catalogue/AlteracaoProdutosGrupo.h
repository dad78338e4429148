#pragma once

// The bulk product change: the products chosen by group, subgroup and brand (or by the end date
// of their promotion) get the ticked fields overwritten in one UPDATE, inside one serializable
// transaction with the product table locked against writes.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// Which products: captured when the preview is loaded, and the one the change applies, so the
// change reaches exactly the set the user saw.
struct FiltroAlteracao {
    bool promocao = false; // by the end date of the promotion
    QDate dataPromocao;
    std::optional<qint64> grupo, subgrupo, marca;
};

struct CodigoNome {
    qint64 codigo = 0;
    QString nome;
};

// The ticked fields with their values; an unticked field is empty.
struct CamposAlteracao {
    std::optional<QString> un;
    std::optional<tulvar::Decimal> custo, ml, preco_vista, juros, preco_prazo, preco_gelado;
    std::optional<CodigoNome> marca, grupo, subgrupo, fornecedor;
    std::optional<QString> ncm;
    std::optional<qint64> perfilNfe, perfilSat;
    struct Promocao {
        QDate inicio, fim;
        std::optional<tulvar::Decimal> preco;
    };
    std::optional<Promocao> promocao;
    std::optional<QString> origem;
    bool vazio() const;
};

// A refused value: the warning and the objectName of the editor that takes the focus.
struct RecusaAlteracao {
    QString mensagem;
    QString editor;
};

// The loading: what the preview needs, or the warning when no filter was chosen.
struct SqlAlteracao {
    QString sql;
    tulvar::db::Params params;
};
std::optional<SqlAlteracao> SqlPreviewAlteracao(const FiltroAlteracao& f);

// The checks of the ticked fields in their order; nothing when all pass. A new promotion end
// date is needed for the end-date shift.
std::optional<RecusaAlteracao> ChecaAlteracao(const FiltroAlteracao& f, const CamposAlteracao& c,
                                              const std::optional<QDate>& novoFim);

// The UPDATE of the ticked fields (or of the promotion end date), every value a parameter.
SqlAlteracao SqlAlteracaoProdutos(const FiltroAlteracao& f, const CamposAlteracao& c,
                                  const std::optional<QDate>& novoFim);

// Runs it: serializable, "LOCK TABLE PRODUTOS IN SHARE ROW EXCLUSIVE MODE", the statement,
// commit; any failure rolls back and reaches the caller. Answers the rows changed. `antesDoCommit`
// runs with the lock held and the change made (tests look at the table from another station).
qint64 AplicaAlteracaoProdutos(tulvar::db::Connection& conexao, const SqlAlteracao& s,
                               const std::function<void()>& antesDoCommit = {});
