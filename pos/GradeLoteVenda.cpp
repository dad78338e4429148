/*
 * Keeps the split of a sale's products over sizes, colours and batches in the station's work
 * tables, and makes the sale lines follow it. The queries feed the lists and grids; IncluiGrade
 * and IncluiLote test a choice against the register's stock before they write a split row, and the
 * two deletions remove a row by its key. None of these touches the sale lines: VERIFICA_LOTE_GRADE
 * has to run afterwards to copy the sums onto them, apply the stock rules and total the sale. No
 * state is held between calls, and refusals reach the user through the callbacks passed in.
 */
#include "pos/GradeLoteVenda.h"

#include "pos/LinhaVenda.h"

namespace tulvar::pos {

const char* const kSelecioneQuantidade = "Selecione a quantidade desejada!";
const char* const kGradeNaoCadastrada = "Grade não cadastrada, verifique!\nImpossivel Continuar!";
const char* const kEstoqueInsuficiente = "Quantidade Superior a Disponível No Estoque, Impossivel Continuar!";
const char* const kLoteNaoSelecionado = "Lote não foi selecionado!";
const char* const kQuantidadeNaoSelecionada = "Quantidade não foi selecionada!";
const char* const kExcluirRegistroSelecionado = "Deseja realmente excluir o registro selecionado ?";
const char* const kGradeSuperiorLote = "Quantidade Grade superior que Lote, Verifique! Codigo\\Nome.: ";
const char* const kLoteSuperiorGrade = "Quantidade Lote superior que Grade, Verifique! Codigo\\Nome.: ";

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// The binding for the `:wCOD` placeholder. The name goes without the colon, and IncluiGrade
// appends its own bindings to the same list.
db::Params Produto(qint64 produto) {
    return {{QStringLiteral("wCOD"), produto}};
}

} // namespace

db::Result CoresComEstoque(db::Connection& c, qint64 produto) {
    // Stock is looked at by colour alone, whatever the size. A colour in stock only in size 1 is
    // still listed beside size 2, and IncluiGrade turns down the pair if the register has no such
    // row.
    return c.exec(
        QStringLiteral("SELECT c.codigo, c.nome, c.imagem FROM cores c WHERE c.codigo IN (SELECT "
                       "g.codigo_cor FROM produto_grade g WHERE g.codigo_produto = :wCOD AND g.qtd > 0) "
                       "ORDER BY c.nome, c.codigo"),
        Produto(produto));
}

db::Result TamanhosComEstoque(db::Connection& c, qint64 produto) {
    // Ordered by code, not by name: sizes P, M and G coded 1, 2 and 3 come in that order, where
    // the names would give G, M, P.
    return c.exec(QStringLiteral("SELECT t.codigo, t.nome FROM tamanhos t WHERE t.codigo IN (SELECT "
                                 "g.codigo_tamanho FROM produto_grade g WHERE g.codigo_produto = :wCOD AND "
                                 "g.qtd > 0) ORDER BY t.codigo"),
                  Produto(produto));
}

db::Result LotesComEstoque(db::Connection& c, qint64 produto) {
    // The `pk` settles ties, so batches with equal stock keep the same order at each reading.
    return c.exec(
        QStringLiteral("SELECT pk, lote, validade, qtd FROM produto_lote WHERE codigo_produto = :wCOD "
                       "AND qtd > 0 ORDER BY qtd DESC, pk"),
        Produto(produto));
}

db::Result GradesDaVenda(db::Connection& c, const TTabelasVenda& t, qint64 produto) {
    // The joins are LEFT because IncluiGrade may store a row with no size or no colour. An inner
    // join would hide that row while its quantity still counted in the sum.
    return c.exec(
        QStringLiteral("SELECT g.pk, g.codigo_tamanho, tm.nome AS tamanho, g.codigo_cor, co.nome AS cor, "
                       "co.imagem, g.qtd FROM ") +
            t.sql(TabelaVenda::Grade) +
            QStringLiteral(" g LEFT JOIN tamanhos tm ON tm.codigo = g.codigo_tamanho LEFT JOIN cores co "
                           "ON co.codigo = g.codigo_cor WHERE g.codigo_produto = :wCOD ORDER BY g.pk"),
        Produto(produto));
}

db::Result LotesDaVenda(db::Connection& c, const TTabelasVenda& t, qint64 produto) {
    return c.exec(QStringLiteral("SELECT pk, lote, lote_pk, qtd FROM ") + t.sql(TabelaVenda::Lote) +
                      QStringLiteral(" WHERE codigo_produto = :wCOD ORDER BY pk"),
                  Produto(produto));
}

TInclusaoGradeLote IncluiGrade(db::Connection& c, const TTabelasVenda& t, qint64 produto,
                               std::optional<qint64> tamanho, std::optional<qint64> cor, int qtd,
                               const std::function<void(const QString&)>& alerta) {
    TInclusaoGradeLote r;
    // Tested before the choice, so a zero quantity is refused even when neither size nor colour
    // was chosen.
    if (qtd <= 0) {
        alerta(u8(kSelecioneQuantidade));
        r.focoQuantidade = true;
        return r;
    }
    if (!tamanho && !cor) {
        // Nothing to add, but the split is shown again and the lines realigned.
        r.incluida = true;
        return r;
    }
    // The register's rows and the sale's row matched by what was chosen.
    QString filtro;
    // The filter text and its bindings grow together, and the same pair serves both queries below.
    // With only a colour chosen there is no condition on the size, so a row of any size with that
    // colour matches.
    db::Params params = Produto(produto);
    if (tamanho) {
        filtro += QStringLiteral(" AND codigo_tamanho = :wTam");
        params.append({QStringLiteral("wTam"), *tamanho});
    }
    if (cor) {
        filtro += QStringLiteral(" AND codigo_cor = :wCor");
        params.append({QStringLiteral("wCor"), *cor});
    }
    // One row is the limit, not the sum of those that match: with only size 2 chosen and two
    // colours holding 3 and 5 units, the row with the lower `pk` decides.
    const db::Result registro =
        c.exec(QStringLiteral("SELECT qtd FROM produto_grade WHERE codigo_produto = :wCOD") + filtro +
                   QStringLiteral(" ORDER BY pk LIMIT 1"),
               params);
    if (registro.rows() == 0) {
        alerta(u8(kGradeNaoCadastrada));
        return r;
    }
    const db::Result venda = c.exec(QStringLiteral("SELECT pk, qtd FROM ") + t.sql(TabelaVenda::Grade) +
                                        QStringLiteral(" WHERE codigo_produto = :wCOD") + filtro +
                                        QStringLiteral(" ORDER BY pk LIMIT 1"),
                                    params);
    // The stations' quantities may be kept with decimals by an upgraded schema.
    const Decimal atual = venda.rows() > 0 ? venda.decimalOr(0, QStringLiteral("qtd")) : Decimal();
    // The stock is compared with the total after the inclusion. With 3 units already in the sale
    // and 2 more asked, 5 is compared: a register row of 4 refuses it and one of 5 accepts it.
    const Decimal nova = atual + Decimal::fromInt(qtd);
    if (registro.decimalOr(0, QStringLiteral("qtd")) < nova) {
        alerta(u8(kEstoqueInsuficiente));
        return r;
    }
    // The row found above receives the whole new quantity, not an increment, so `nova` must
    // already include what the row held.
    if (venda.rows() > 0) {
        c.exec(QStringLiteral("UPDATE ") + t.sql(TabelaVenda::Grade) +
                   QStringLiteral(" SET qtd = :wQtd WHERE pk = :wPk"),
               {{QStringLiteral("wQtd"), QVariant::fromValue(nova)},
                {QStringLiteral("wPk"), venda.integerOr(0, QStringLiteral("pk"), 0)}});
    } else {
        // No row matched, so `nova` is just `qtd`. The side not chosen is bound as an empty value.
        c.exec(QStringLiteral("INSERT INTO ") + t.sql(TabelaVenda::Grade) +
                   QStringLiteral(
                       " (codigo_produto, codigo_tamanho, codigo_cor, qtd) VALUES (:wCOD, :wTam, :wCor, "
                       ":wQtd)"),
               {{QStringLiteral("wCOD"), produto},
                {QStringLiteral("wTam"), tamanho ? QVariant(*tamanho) : QVariant()},
                {QStringLiteral("wCor"), cor ? QVariant(*cor) : QVariant()},
                {QStringLiteral("wQtd"), QVariant::fromValue(nova)}});
    }
    r.incluida = true;
    return r;
}

TInclusaoGradeLote IncluiLote(db::Connection& c, const TTabelasVenda& t, qint64 produto,
                              std::optional<qint64> lotePk, const QString& lote, const Decimal& qtd,
                              const std::function<void(const QString&)>& alerta) {
    TInclusaoGradeLote r;
    // The batch is tested before the quantity. With both missing, only the batch message appears
    // and `focoQuantidade` stays false.
    if (!lotePk) {
        alerta(u8(kLoteNaoSelecionado));
        return r;
    }
    if (qtd <= Decimal()) {
        alerta(u8(kQuantidadeNaoSelecionada));
        r.focoQuantidade = true;
        return r;
    }
    // The stock is read by column position, and a null one counts as zero, which refuses any
    // positive quantity.
    const db::Result estoque = c.exec(QStringLiteral("SELECT QTD FROM PRODUTO_LOTE WHERE PK =:wP"),
                                      {{QStringLiteral("wP"), *lotePk}});
    // A batch gone from the register has nothing to give.
    if (estoque.rows() == 0 || estoque.decimal(0, 0).value_or(Decimal()) < qtd) {
        alerta(u8(kEstoqueInsuficiente));
        return r;
    }
    // Unlike IncluiGrade, this adds a row each time: the same batch included with 2 and then 3
    // gives two rows, which the check sums as 5. The name is cut to 20 characters, while `lote_pk`
    // still identifies the batch.
    c.exec(QStringLiteral("INSERT INTO ") + t.sql(TabelaVenda::Lote) +
               QStringLiteral(" (codigo_produto, lote, lote_pk, qtd) VALUES (:wCOD, :wLote, :wP, :wQtd)"),
           {{QStringLiteral("wCOD"), produto},
            {QStringLiteral("wLote"), lote.left(20)},
            {QStringLiteral("wP"), *lotePk},
            {QStringLiteral("wQtd"), QVariant::fromValue(qtd)}});
    r.incluida = true;
    return r;
}

// Only the split row goes; the sale line keeps its quantity until VERIFICA_LOTE_GRADE next runs.
void ExcluiGradeVenda(db::Connection& c, const TTabelasVenda& t, qint64 pk) {
    c.exec(QStringLiteral("DELETE FROM ") + t.sql(TabelaVenda::Grade) + QStringLiteral(" WHERE pk = :wPk"),
           {{QStringLiteral("wPk"), pk}});
}

void ExcluiLoteVenda(db::Connection& c, const TTabelasVenda& t, qint64 pk) {
    c.exec(QStringLiteral("DELETE FROM ") + t.sql(TabelaVenda::Lote) + QStringLiteral(" WHERE pk = :wPk"),
           {{QStringLiteral("wPk"), pk}});
}

// Walks the lines in key order and rewrites only those whose quantity differs from their split. A
// divergence ends the walk without undoing it: lines rewritten earlier stay so and are still
// totalled at the end.
TVerificacaoLoteGrade VERIFICA_LOTE_GRADE(db::Connection& c, const TTabelasVenda& t, bool usar_validacao,
                                          const TParametrosLoteGrade& p, const TAvisosEstoque& avisos) {
    TVerificacaoLoteGrade r;
    // Every line with its product's two sums and stock in one read; the walk changes neither.
    const db::Result linhas = c.exec(
        QStringLiteral("SELECT i.pk, i.codigo_produto, i.nome_produto, i.qtd, i.grade, i.lote, "
                       "COALESCE((SELECT SUM(QTD) FROM ") +
        t.sql(TabelaVenda::Lote) +
        QStringLiteral(" l WHERE l.CODIGO_PRODUTO = i.codigo_produto), 0) AS soma_lote, "
                       "COALESCE((SELECT SUM(QTD) FROM ") +
        t.sql(TabelaVenda::Grade) +
        QStringLiteral(" g WHERE g.CODIGO_PRODUTO = i.codigo_produto), 0) AS soma_grade, p.estoque, "
                       "p.ponto_pedido, p.codigo AS produto FROM ") +
        t.sql(TabelaVenda::Vendas2) +
        QStringLiteral(" i LEFT JOIN produtos p ON p.codigo = i.codigo_produto WHERE (i.grade = 'S' OR "
                       "i.lote = 'S') AND i.codigo_produto IS NOT NULL ORDER BY i.pk"));
    const bool permitir = p.estoque.PERMITIR_PRODUTO_SEM_ESTOQUE == u"S";
    bool mudou = false;
    for (int i = 0; i < linhas.rows() && !r.divergente; ++i) {
        const bool grade = linhas.text(i, QStringLiteral("grade")).trimmed() == u"S";
        const bool lote = linhas.text(i, QStringLiteral("lote")).trimmed() == u"S";
        // The sums belong to the product, not to the line: two lines of a product split into 5
        // units are each compared with 5.
        const Decimal somaLote = linhas.decimalOr(i, QStringLiteral("soma_lote"));
        const Decimal somaGrade = linhas.decimalOr(i, QStringLiteral("soma_grade"));
        // Only a product kept both ways can diverge. With sizes adding up to 5 and batches to 3,
        // the message is kGradeSuperiorLote followed by the code and name.
        if (grade && lote && usar_validacao && somaGrade != somaLote) {
            const QString cauda = linhas.text(i, QStringLiteral("codigo_produto")) + QStringLiteral(" \\ ") +
                                  linhas.text(i, QStringLiteral("nome_produto"));
            avisos.aviso(u8(somaGrade > somaLote ? kGradeSuperiorLote : kLoteSuperiorGrade) + cauda);
            r.divergente = true;
            break;
        }
        // The query admits only lines with at least one of the two marks, so a line without sizes
        // is sold by batch.
        const Decimal referencia = grade ? somaGrade : somaLote;
        // A null quantity never matches and is rewritten. A line already equal to its split also
        // skips the stock rules below, so repeating the check does not repeat their questions.
        const std::optional<Decimal> qtd = linhas.decimal(i, QStringLiteral("qtd"));
        if (qtd && *qtd == referencia)
            continue;
        const qint64 pk = linhas.integerOr(i, QStringLiteral("pk"), 0);
        auto l = LeLinhaVenda(c, t, pk);
        if (!l)
            continue;
        l->qtd = referencia;
        // A null unit price counts as zero. When the rounding mode yields no value, the line keeps
        // the total it had.
        if (const auto v = TotalPeloModo(p.ModoArredondar, referencia * l->valor_un.value_or(Decimal())))
            l->valor_total = *v;
        GravaLinhaVenda(c, t, *l);
        mudou = true;
        // The LEFT JOIN found no product, so there is no stock to judge; the quantity written
        // above stands.
        if (linhas.isNull(i, QStringLiteral("produto")))
            continue;
        const Decimal estoque = linhas.decimalOr(i, QStringLiteral("estoque"));
        const Decimal ponto = linhas.decimalOr(i, QStringLiteral("ponto_pedido"));
        // Compares the reorder point with what the sale would leave: stock 10 and a split of 4
        // leave 6, so a point of 6 or more gives the notice and 5 does not.
        if (estoque > Decimal() && ponto >= estoque - referencia && p.estoque.AVISAR_PONTO_PEDIDO == u"S" &&
            p.estoque.AtivarAviso) {
            avisos.informacao(u8(kPontoPedido));
            r.focoValorUn = true;
        }
        // The user is asked only when selling without stock is permitted and warnings are on. If
        // either is missing, or the answer is no, the item is cleared.
        if (estoque <= Decimal()) {
            const bool pergunta = permitir && p.estoque.AtivarAviso;
            if (!pergunta || !avisos.pergunta(u8(kPerguntaSemEstoque))) {
                avisos.aviso(u8(kSemEstoque));
                LimpaItemVenda(c, t, pk);
                r.Focus_vi = true;
            }
        } else if (estoque < referencia) {
            // Here there is some stock but less than the split, such as 3 for 5. A refusal clears
            // the quantity rather than the item, and raises `focoValorUn` instead of `Focus_vi`.
            const bool pergunta = permitir && p.estoque.AtivarAviso;
            if (!pergunta || !avisos.pergunta(u8(kPerguntaQtdSuperior))) {
                avisos.aviso(u8(kQtdSuperior));
                LimpaQuantidadeVenda(c, t, pk);
                r.focoValorUn = true;
            }
        }
    }
    // Totalled once, after the walk, because a refusal above may have changed a line again. An
    // empty `totais` tells the caller that no line was rewritten.
    if (mudou)
        r.totais = TotalizaVenda(c, t, p.tipoNegocio, p.numeroMesa);
    return r;
}

} // namespace tulvar::pos
