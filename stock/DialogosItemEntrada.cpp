/*
 * Fills the item grid's dialog hooks with functions that open the real dialogs, so the grid can
 * call them without including their headers. Each function builds its dialog on the stack, runs it
 * modally and, where the hook has a result, copies it out before the dialog is destroyed.
 */
#include "stock/DialogosItemEntrada.h"

#include "stock/ServicosEntrada.h"
#include "stock/uFrmConversaoUnEntrada.h"
#include "stock/uFrmEntradaProdutoGrade.h"
#include "stock/uFrmEntradaProdutoLote.h"
#include "stock/uFrmPrecoPromocional.h"

using namespace tulvar;

void InstalaDialogosItemEntrada() {
    // Held by reference: the assignments change the shared set of hooks, so this must run before
    // the grid opens one of these dialogs.
    TDialogosItemEntrada& d = DialogosItemEntrada();
    // Nothing is returned here or by Grade; the grid has to read again whatever it shows of the
    // rows.
    d.Lote = [](QWidget* pai, db::Connection& c, const TItemDialogoEntrada& i) {
        TFrmEntradaProdutoLote w(pai, c, i.numero, i.codigo_produto, i.somenteLeitura);
        w.exec();
    };
    d.Grade = [](QWidget* pai, db::Connection& c, const TItemDialogoEntrada& i) {
        TFrmEntradaProdutoGrade w(pai, c, i.numero, i.codigo_produto, i.somenteLeitura);
        w.exec();
    };
    d.Conversao = [](QWidget* pai, db::Connection& c,
                     const TItemDialogoEntrada& i) -> std::optional<TConversaoEntrada> {
        TFrmConversaoUnEntrada w(pai, c, i.codigo_produto, {i.qtd, i.custo_un, i.custo_total});
        w.exec();
        // Leaving the dialog without confirming gives no value, which the grid can tell from a
        // conversion that left the figures equal.
        if (!w.Confirma)
            return std::nullopt;
        // Only quantity and unit cost go back, although the total cost was also handed in.
        return TConversaoEntrada{w.Item().qtd, w.Item().custo_un};
    };
    d.Promocao = [](QWidget* pai, db::Connection&, const TItemDialogoEntrada& i) {
        TFrmPrecoPromocional w(pai, {i.data_inicio_promocao, i.data_fim_promocao, i.preco_promocao});
        w.exec();
        // The result of exec is not looked at: Promocao alone tells what was decided, also when
        // the dialog was cancelled.
        return w.Promocao();
    };
}
