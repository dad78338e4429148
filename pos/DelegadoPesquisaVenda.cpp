#include "pos/DelegadoPesquisaVenda.h"

#include "platform/ui/Guard.h"
#include "pos/GradeVenda.h"
#include "pos/PaginasVenda.h"
#include "shell/PesquisaDados.h"

#include <QAction>
#include <QLineEdit>
#include <QStyle>

namespace tulvar::pos {

TDelegadoPesquisaVenda::TDelegadoPesquisaVenda(std::function<void()> pesquisa, QObject* teclas, QObject* pai)
    : QStyledItemDelegate(pai), pesquisa_(std::move(pesquisa)), teclas_(teclas) {}

QWidget* TDelegadoPesquisaVenda::createEditor(QWidget* pai, const QStyleOptionViewItem& o,
                                              const QModelIndex& i) const {
    QWidget* w = QStyledItemDelegate::createEditor(pai, o, i);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        QAction* botao = e->addAction(e->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                      QLineEdit::TrailingPosition);
        botao->setToolTip(QStringLiteral("Tecle [F6] Para Pesquisar"));
        ui::connectGuarded(botao, &QAction::triggered, e, [p = pesquisa_] { p(); });
        e->installEventFilter(teclas_);
    }
    return w;
}

std::optional<TEscolhaPesquisaVenda> EscolheNaPesquisa(TPesquisaDados& p, TTabelaVenda* g,
                                                       TModeloGradeVenda* m,
                                                       const std::function<void()>& incluiLinha) {
    g->AbandonaEdicao();
    if (!p.Execute())
        return std::nullopt;
    const auto codigo = p.ResultadoPesquisa().FieldInteger(QStringLiteral("codigo"));
    if (!codigo)
        return std::nullopt;
    if (m->rowCount() == 0) {
        incluiLinha();
        m->Releia();
    }
    return TEscolhaPesquisaVenda{*codigo,
                                 g->currentIndex().isValid() ? g->currentIndex().row() : m->rowCount() - 1};
}

} // namespace tulvar::pos
