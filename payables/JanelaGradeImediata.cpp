/*
 * Runs a grid whose cells reach the model as soon as their editor commits: it builds the buttons
 * and the view, attaches the model and its delegate, and routes the keys. A derived screen hands
 * its model to montaGrade, which must run before the methods that use the model or the delegate.
 * The delegate reports every editor it creates through a callback, and the window keeps that
 * pointer and its column until the editor closes or is destroyed. The key handling reads this pair
 * to tell whether a keystroke belongs to the cell or to the window.
 */
#include "payables/JanelaGradeImediata.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/EditorValor.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableView>

using namespace tulvar;
using namespace tulvar::payables;

// The cells' editors by the column's kind: "Sim"/"Não" for the yes/no cells, the amount editor
// for money, digits only where asked, upper case and the length of the texts; the window hears of
// every editor opened.
class TDelegadoGradeImediata : public QStyledItemDelegate {
public:
    TDelegadoGradeImediata(const TModeloGradeImediata& modelo, QSet<int> digitos, QObject* pai)
        : QStyledItemDelegate(pai), modelo_(modelo), digitos_(std::move(digitos)) {}

    // Assigned by montaGrade after construction, so createEditor tests it before calling.
    std::function<void(int coluna, QWidget* editor)> aberto;

    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const TColunaGrade& d = modelo_.colunas().at(i.column());
        QWidget* w = nullptr;
        if (d.tipo == TTipoCelula::SimNao) {
            auto* c = new QComboBox(pai);
            c->addItems({QStringLiteral("Sim"), QStringLiteral("Não")});
            w = c;
        } else if (d.tipo == TTipoCelula::Valor) {
            auto* v = new TEditorValor("editorValor", pai);
            TLimitesValor l;
            l.vazio = d.vazio;
            v->DefineLimites(l);
            w = v;
        } else {
            // The base class picks the editor by the type of the cell's edit value, so the limits
            // below apply only when it turns out to be a line edit.
            w = QStyledItemDelegate::createEditor(pai, o, i);
            if (auto* e = qobject_cast<QLineEdit*>(w)) {
                if (d.tamanho > 0)
                    e->setMaxLength(d.tamanho);
                // The pattern also matches the empty text, so a digits cell can be cleared; signs,
                // spaces and separators are refused as they are typed.
                if (digitos_.contains(i.column()))
                    e->setValidator(
                        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
                if (d.maiusculas)
                    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                        // setText sends the cursor to the end, so the position is kept and put
                        // back: an "x" typed inside "AB" gives "AxB" with the cursor at 2, then
                        // "AXB" with the cursor at 2 again instead of 3. setText does not emit
                        // textEdited, so this handler does not call itself.
                        const int p = e->cursorPosition();
                        e->setText(t.toUpper());
                        e->setCursorPosition(p);
                    });
            }
        }
        if (aberto)
            aberto(i.column(), w);
        return w;
    }
    void setEditorData(QWidget* editor, const QModelIndex& i) const override {
        if (auto* c = qobject_cast<QComboBox*>(editor)) {
            // Indexes 0 and 1 follow the order of addItems in createEditor. A text other than
            // "Sim", the empty one included, selects "Não".
            c->setCurrentIndex(i.data(Qt::DisplayRole).toString() == u"Sim" ? 0 : 1);
            return;
        }
        if (auto* v = qobject_cast<TEditorValor*>(editor)) {
            v->setText(i.data(Qt::EditRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, i);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override {
        if (auto* c = qobject_cast<QComboBox*>(editor)) {
            // The cell shows "Sim" or "Não" but the model is given "S" or "N"; setEditorData reads
            // the display text, so the model must translate between the two.
            m->setData(i, c->currentIndex() == 0 ? QStringLiteral("S") : QStringLiteral("N"));
            return;
        }
        if (auto* v = qobject_cast<TEditorValor*>(editor)) {
            // When the editor does not accept its text, nothing is written and the cell keeps its
            // earlier value.
            if (!v->Conclui())
                return;
            // An empty amount goes in as a null string, not as zero. Others are written with two
            // decimals, ties going to the even digit: 2.345 becomes 2.34 and 2.355 becomes 2.36.
            m->setData(i, v->Vazio() ? QString() : formatDecimalPlain(v->Valor(), 2, Rounding::HalfEven));
            return;
        }
        // what the cell showed, left as it was, writes nothing
        if (auto* e = qobject_cast<QLineEdit*>(editor); e && e->text() == i.data(Qt::EditRole).toString())
            return;
        QStyledItemDelegate::setModelData(editor, m, i);
    }

private:
    // A reference, not a copy: the model must live as long as the delegate is in use.
    const TModeloGradeImediata& modelo_;
    QSet<int> digitos_;
};

TJanelaGradeImediata::TJanelaGradeImediata(const QString& caption, QWidget* parent, db::Connection* conexao)
    : TJanelaCatalogo(caption, parent, conexao) {
    acoes = new QGroupBox(QStringLiteral("Ações"), this);
    auto* la = new QHBoxLayout(acoes);
    // Takes the member pointer by reference, because it creates the button and stores it there.
    // The handlers call pure virtual methods, which works because a click can only come once the
    // derived screen is fully built.
    const auto botao = [&](QPushButton*& b, const char* nome, const char* texto, auto clique) {
        b = new QPushButton(QString::fromUtf8(texto), acoes);
        b->setObjectName(QString::fromLatin1(nome));
        la->addWidget(b);
        ui::connectGuarded(b, &QPushButton::clicked, this, clique);
    };
    botao(incluir, "incluir", " &Incluir - [F2] ", [this] { incluirClick(); });
    botao(excluir, "excluir", "&Excluir - [F3] ", [this] { excluirClick(); });
    botao(Pesquisar, "Pesquisar", "[F6] - Pesquisar", [this] { PesquisarClick(); });
    grade = new QTableView(this);
    grade->setObjectName(QStringLiteral("grade"));
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    grade->setSortingEnabled(false);
    grade->verticalHeader()->setDefaultSectionSize(20);
}

// The child widgets are destroyed after this class's own members, and an open editor still emits
// destroyed then. The mark lets that handler and eventFilter turn back before they touch a member
// that is gone.
TJanelaGradeImediata::~TJanelaGradeImediata() {
    ui::markClosing(this);
}

void TJanelaGradeImediata::montaGrade(TModeloGradeImediata* modelo, const QSet<int>& digitos,
                                      const QSet<int>& codigos) {
    modelo_ = modelo;
    codigos_ = codigos;
    grade->setModel(modelo);
    delegado_ = new TDelegadoGradeImediata(*modelo, digitos, grade);
    // The view connects its own closeEditor slot here, ahead of the one connected below, so the
    // view has already dealt with the editor when ours moves to the next cell.
    grade->setItemDelegate(delegado_);
    delegado_->aberto = [this](int coluna, QWidget* editor) {
        editor_ = editor;
        colunaEditor_ = coluna;
        if (!editor)
            return;
        editor->installEventFilter(this);
        const QObject* janela = this;
        // Keeps editor_ from dangling. The view deletes a closed editor later, when another may
        // already be open, hence the comparison before clearing. The window is captured as a plain
        // QObject so that the closing test needs nothing of the derived part.
        connect(editor, &QObject::destroyed, this, [this, janela, editor] {
            // an editor taken apart with the window finds nothing of it left to clear
            if (ui::closing(janela))
                return;
            if (editor_ == editor) {
                editor_ = nullptr;
                colunaEditor_ = -1;
            }
        });
        editorAberto(coluna);
    };
    ui::connectGuarded(delegado_, &QAbstractItemDelegate::closeEditor, this,
                       [this](QWidget* e, QAbstractItemDelegate::EndEditHint dica) {
                           // After abandonaEdicao the pointer is already null and this test fails,
                           // but editorFechado still runs, so it is called for abandoned edits as
                           // well as stored ones.
                           if (e == editor_) {
                               editor_ = nullptr;
                               colunaEditor_ = -1;
                           }
                           editorFechado();
                           // Enter in the editor: the cell is stored, the next one focused
                           if (dica == QAbstractItemDelegate::SubmitModelCache)
                               proximaCelula();
                       });
}

// The focused row, or -1 when no cell is current; callers must test for it before indexing the
// model.
int TJanelaGradeImediata::linhaAtual() const {
    return grade->currentIndex().isValid() ? grade->currentIndex().row() : -1;
}

void TJanelaGradeImediata::focaUltima() {
    // Stays in the current column, or takes column 0 when there is none: with five rows and column
    // 2 focused, the focus goes to row 4, column 2. An empty grid is left alone.
    if (modelo_->rowCount() > 0)
        grade->setCurrentIndex(modelo_->index(
            modelo_->rowCount() - 1, grade->currentIndex().isValid() ? grade->currentIndex().column() : 0));
}

void TJanelaGradeImediata::editaCelula(const QModelIndex& i) {
    grade->setCurrentIndex(i);
    // The grid takes the focus before the editor opens. Done afterwards, it would pull the focus
    // out of the editor, which commits and closes it.
    grade->setFocus();
    grade->edit(i);
}

void TJanelaGradeImediata::abandonaEdicao() {
    if (QWidget* e = editor_) {
        // Cleared before the signal, so that whatever runs from it already finds no cell being
        // edited. Emitting closeEditor without commitData is what drops the typed text, and the
        // revert hint keeps the closing handler from moving to the next cell.
        editor_ = nullptr;
        colunaEditor_ = -1;
        Q_EMIT delegado_->closeEditor(e, QAbstractItemDelegate::RevertModelCache);
    }
    grade->setFocus();
}

void TJanelaGradeImediata::proximaCelula() {
    const QModelIndex i = grade->currentIndex();
    if (!i.isValid())
        return;
    // With columns 0 to 3 and 3 hidden, Enter on row 2, column 2 skips 3, runs past the end and
    // goes to row 3, column 0. On the last visible cell of the last row the focus stays where it
    // is.
    int coluna = i.column() + 1;
    while (coluna < modelo_->columnCount() && grade->isColumnHidden(coluna))
        ++coluna;
    if (coluna < modelo_->columnCount())
        grade->setCurrentIndex(modelo_->index(i.row(), coluna));
    else if (i.row() + 1 < modelo_->rowCount())
        grade->setCurrentIndex(modelo_->index(i.row() + 1, 0));
}

void TJanelaGradeImediata::teclaEsc() {
    if (editor_)
        return;
    close();
}

bool TJanelaGradeImediata::enterAvanca(QWidget* w) const {
    // Enter within the grid or its editors moves between cells, so the base class's step to the
    // next control is kept for widgets outside the grid.
    return w != grade && !grade->isAncestorOf(w) && TJanelaCatalogo::enterAvanca(w);
}

bool TJanelaGradeImediata::eventFilter(QObject* o, QEvent* e) {
    if (ui::closing(this))
        return false;
    if (e->type() != QEvent::KeyPress)
        return TJanelaCatalogo::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (editor_ && o == editor_) {
        // the cell's editor keeps its keys (Enter stores the cell through the delegate), but F6 in
        // a code cell opens its lookup
        return ui::guardedOr(this, false, [&] {
            if (k->key() == Qt::Key_F6 && codigos_.contains(colunaEditor_)) {
                // the editor goes before the lookup's window takes the focus, which would store
                // what was typed; the choice replaces it
                const int coluna = colunaEditor_;
                // The column had to be copied first, since this call sets colunaEditor_ to -1.
                abandonaEdicao();
                pesquisaCodigo(coluna);
                return true;
            }
            return false;
        });
    }
    // keys an open editor let go reach the grid too: the editor has had them
    if (editor_ && (k->key() == Qt::Key_F6 || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter))
        return false;
    return ui::guardedOr(this, false, [&] {
        switch (k->key()) {
        case Qt::Key_F2:
            incluirClick();
            return true;
        case Qt::Key_F3:
            excluirClick();
            return true;
        case Qt::Key_F6:
            PesquisarClick();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Only Enter on the grid itself moves the cell; on other widgets it falls to the base
            // filter.
            if (o == grade) {
                proximaCelula();
                return true;
            }
            break;
        case Qt::Key_Insert:
        case Qt::Key_Delete:
            // rows are added and deleted only through the buttons
            if (o == grade && (k->modifiers() & Qt::ControlModifier))
                return true;
            break;
        default:
            break;
        }
        return TJanelaCatalogo::eventFilter(o, e);
    });
}
