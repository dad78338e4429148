/*
 * Lets a row of a supplier's item list take an own product code, typed or chosen in a search, and
 * then imports the whole list into an entry. Both ways of setting the code end in the same lookup
 * in `produtos`, so the row holds a code and name read from there. The import checks for blank
 * codes before it opens its transaction, then reads each product again for the values and
 * promotion that go into the item.
 */
#include "stock/ConferenciaXmlEntrada.h"

#include "platform/core/Failure.h"
#include "platform/db/Booking.h"
#include "platform/db/ReusedStatements.h"
#include "stock/ValoresSql.h"

namespace tulvar::estoque {

using namespace sql;

bool CodigoConferenciaDigitado(db::Connection& c, TItemXml& linha, const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) {
        linha.codigo.clear();
        linha.nome.clear();
        return true;
    }
    // At most 18 digits fit a qint64, whose largest value has 19, so toLongLong cannot overflow
    // below. Signs, inner blanks and letters fail the loop, and no query is run for them.
    bool ok = t.size() <= 18;
    for (const QChar ch : t)
        ok = ok && ch >= u'0' && ch <= u'9';
    const db::Result r =
        ok ? c.exec(S("select nome from produtos where codigo = :pCod"), {{S("pCod"), t.toLongLong()}})
           : db::Result();
    if (!ok || r.isEmpty()) {
        linha.codigo.clear();
        linha.nome.clear();
        linha.UN.clear();
        return false;
    }
    // Going through the number drops leading zeros: "007" is kept as "7".
    linha.codigo = QString::number(t.toLongLong());
    linha.nome = r.text(0, 0).trimmed();
    return true;
}

void ProdutoConferenciaEscolhido(db::Connection& c, TItemXml& linha, qint64 codigo) {
    const db::Result r =
        c.exec(S("select nome, un from produtos where codigo = :pCod"), {{S("pCod"), codigo}});
    if (r.isEmpty())
        return;
    // The unit is set here because the call below leaves it alone when the code is found. A code
    // with no product has already returned, with the row unchanged.
    linha.UN = r.text(0, 1).trimmed();
    CodigoConferenciaDigitado(c, linha, QString::number(codigo));
}

TPromocaoXml PromocaoConferencia(const TProdutoXml& p, const QDate& hoje) {
    // With `hoje` on 31 March the limit is 1 March: a start on that day still counts, one on 28
    // February does not. A start after `hoje` passes too.
    if (!p.data_inicio_promocao || *p.data_inicio_promocao < hoje.addDays(-30))
        return {};
    return {p.data_inicio_promocao, p.data_fim_promocao, p.preco_promocao};
}

std::optional<int> LinhaSemCodigo(const QList<TItemXml>& itens) {
    for (int i = 0; i < itens.size(); ++i)
        if (itens[i].codigo.trimmed().isEmpty())
            return i;
    return std::nullopt;
}

void ImportaItensConferidos(db::Connection& c, qint64 numero, const TFornecedorXml& fornecedor,
                            const QList<TItemXml>& itens, const QDate& hoje,
                            const std::function<void(int)>& aposLinha) {
    // This tests whether a row was found, not its index, so a blank code in row 0 also stops the
    // import.
    if (LinhaSemCodigo(itens))
        throw Failure(S("Você precisa Selecionar o Codigo interno do Produto"));
    db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
        db::ReusedStatements reuso(c);
        for (int i = 0; i < itens.size(); ++i) {
            const TItemXml& l = itens[i];
            const qint64 codigo = l.codigo.trimmed().toLongLong();
            const auto p = LeProdutoXml(c, codigo);
            if (!p)
                throw Failure(S("Produto %1 não encontrado no cadastro.").arg(codigo));
            GravaVinculoFornecedor(c, fornecedor, codigo, l.nome, l.cod_prod_fornecedor,
                                   l.nome_prod_fornecedor);
            InsereItemXml(c, numero, l, l.nome, *p, PromocaoConferencia(*p, hoje), false);
            if (aposLinha)
                aposLinha(i);
        }
    });
}

} // namespace tulvar::estoque
