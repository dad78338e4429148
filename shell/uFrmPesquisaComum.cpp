/*
 * Base of the search dialogs: a read-only grid over a query, the confirm and cancel buttons,
 * shared key handling, and a store that keeps column widths and field values in an INI file. A
 * derived window builds its top panel, places it with ColocaPainelSuperior and then calls
 * LigaTeclas. LigaTabela ties the query to the grid, after which the record number and the current
 * row follow each other. The outcome is held in PesquisaConfirmada, set at each show and cleared
 * by cancelarClick. Widths are written when the window is destroyed, if the store is active.
 */
#include "shell/uFrmPesquisaComum.h"

#include "platform/ui/Guard.h"

#include "platform/core/IniFile.h"
#include "shell/funcoes_mensagens.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>
#include <QValidator>

using namespace tulvar;

// ---------------------------------------------------------------- width memory

namespace {
const QString kSecaoLarguras = QStringLiteral("GridDBTableView1");
const QString kPropriedadeTexto = QStringLiteral("Text");

// Rewrites the input in place and accepts whatever comes, so no keystroke is refused; "abc"
// becomes "ABC".
class Maiusculas : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};
} // namespace

// The edit owns the validator, which is deleted with it. An edit holds one validator, so this
// takes the place of one set earlier.
void ComoMaiusculas(QLineEdit* edit) {
    edit->setValidator(new Maiusculas(edit));
}

TPropertiesStore::TPropertiesStore(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("cxPropertiesStore1"));
}

QString TPropertiesStore::Pasta() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // An empty location means the platform offers no configuration folder; the home folder then
    // serves as the base.
    if (dir.isEmpty())
        dir = QDir::homePath();
    return QDir(dir).filePath(QStringLiteral("tulvar"));
}

// Only a-z, 0-9 and the underscore survive in the table part, which keeps it usable as a file
// name: " Produtos.Preço " gives "produtos_pre_o". The prefix is added as it is.
QString TPropertiesStore::NomeArmazenamento(const QString& prefixo, const QString& tabela) {
    QString nome;
    for (QChar c : tabela.trimmed().toLower())
        nome += (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ? c : u'_';
    return prefixo + nome;
}

// Built anew at each call, so StorageName must be set before the first read or write.
QString TPropertiesStore::Arquivo() const {
    return QDir(Pasta()).filePath(StorageName);
}

// The header must already have its columns, since the loop runs over its count. Widths go by
// logical index, column 2 under "Coluna2.Width", so changing the column list shifts which width
// each column gets.
void TPropertiesStore::RestoreFrom(QHeaderView* header) const {
    IniFile ini(Arquivo(), IniFile::Encoding::Utf8);
    try {
        ini.load();
    } catch (const IniError&) {
        // An unreadable file leaves the current widths as they are.
        return;
    }
    for (int i = 0; i < header->count(); ++i) {
        bool ok = false;
        const int w = ini.value(kSecaoLarguras, QStringLiteral("Coluna%1.Width").arg(i)).toInt(&ok);
        // Skips missing or non-numeric entries, and also zero, which is the size a hidden column
        // reports and would make it vanish.
        if (ok && w > 0)
            header->resizeSection(i, w);
    }
}

void TPropertiesStore::StoreTo(const QHeaderView* header) const {
    try {
        QDir().mkpath(Pasta());
        IniFile ini(Arquivo(), IniFile::Encoding::Utf8);
        // Loading first keeps the other entries of the file, such as remembered texts, when it is
        // saved again.
        ini.load();
        for (int i = 0; i < header->count(); ++i)
            ini.setValue(kSecaoLarguras, QStringLiteral("Coluna%1.Width").arg(i),
                         QString::number(header->sectionSize(i)));
        ini.save();
    } catch (const IniError& e) {
        // A failed save is only logged: losing the widths must not disturb closing the window, as
        // the destructor calls this.
        qWarning("larguras da pesquisa não gravadas: %s", e.what());
    }
}

void TPropertiesStore::RestoreTexts(const QList<QLineEdit*>& edits) const {
    IniFile ini(Arquivo(), IniFile::Encoding::Utf8);
    try {
        ini.load();
    } catch (const IniError&) {
        return;
    }
    // Each edit is found by its objectName, so the names must differ within one file. Testing for
    // the key tells a remembered empty text, which is restored, from one never stored, which
    // leaves the edit alone.
    for (QLineEdit* e : edits)
        if (ini.hasKey(e->objectName(), kPropriedadeTexto))
            e->setText(ini.value(e->objectName(), kPropriedadeTexto));
}

void TPropertiesStore::StoreTexts(const QList<QLineEdit*>& edits) const {
    try {
        QDir().mkpath(Pasta());
        IniFile ini(Arquivo(), IniFile::Encoding::Utf8);
        ini.load();
        // Empty texts are stored too, so a box the user cleared comes back empty.
        for (const QLineEdit* e : edits)
            ini.setValue(e->objectName(), kPropriedadeTexto, e->text());
        ini.save();
    } catch (const IniError& e) {
        qWarning("valores lembrados não gravados: %s", e.what());
    }
}

// The default covers both an unreadable file and a missing key; a stored empty value is returned
// as empty.
QString TPropertiesStore::Value(const QString& componente, const QString& propriedade,
                                const QString& padrao) const {
    IniFile ini(Arquivo(), IniFile::Encoding::Utf8);
    try {
        ini.load();
    } catch (const IniError&) {
        return padrao;
    }
    return ini.hasKey(componente, propriedade) ? ini.value(componente, propriedade) : padrao;
}

void TPropertiesStore::StoreValues(const QList<TValorLembrado>& valores) const {
    try {
        QDir().mkpath(Pasta());
        IniFile ini(Arquivo(), IniFile::Encoding::Utf8);
        ini.load();
        // The values share one load and one save, so if loading fails none of them is written.
        for (const TValorLembrado& v : valores)
            ini.setValue(v.componente, v.propriedade, v.valor);
        ini.save();
    } catch (const IniError& e) {
        qWarning("valores lembrados não gravados: %s", e.what());
    }
}

// ---------------------------------------------------------------- the window

TFrmPesquisaComum::TFrmPesquisaComum(QWidget* parent, int largura, int altura) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Pesquisa"));
    // This replaces the whole set of flags, so each title bar button that should remain has to be
    // named.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(13);
    f.setBold(true);
    setFont(f);
    resize(largura, altura);

    layout_ = new QVBoxLayout(this);
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setSortingEnabled(false);
    Grid->verticalHeader()->setVisible(true);
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    layout_->addWidget(Grid, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    confirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    confirmar->setObjectName(QStringLiteral("confirmar"));
    // Push buttons in a QDialog are auto-default and would answer Enter, which here moves the
    // focus.
    confirmar->setAutoDefault(false);
    cancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setAutoDefault(false);
    rodape->addWidget(confirmar);
    rodape->addWidget(cancelar);
    layout_->addLayout(rodape);

    cxPropertiesStore1 = new TPropertiesStore(this);

    tulvar::ui::connectGuarded(confirmar, &QPushButton::clicked, this, &TFrmPesquisaComum::confirmarClick);
    tulvar::ui::connectGuarded(cancelar, &QPushButton::clicked, this, &TFrmPesquisaComum::cancelarClick);
    tulvar::ui::connectGuarded(Grid, &QTableView::doubleClicked, this, &TFrmPesquisaComum::GridDblClick);
}

TFrmPesquisaComum::~TFrmPesquisaComum() {
    tulvar::ui::markClosing(this);
    // The grid is still alive here, because child widgets are deleted after this body ends. The
    // widths come from the header, so the model must still be attached.
    if (cxPropertiesStore1->Active)
        cxPropertiesStore1->StoreTo(Grid->horizontalHeader());
}

void TFrmPesquisaComum::ColocaPainelSuperior(QWidget* painel) {
    layout_->insertWidget(0, painel);
}

// Covers the window and its descendants at any depth, but only those already created; a control
// added later gets no Enter or Esc handling from here.
void TFrmPesquisaComum::LigaTeclas() {
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void TFrmPesquisaComum::LigaTabela(TPesquisaQuery* tabela) {
    Tabela = tabela;
    // Must precede the connection below, because setModel gives the grid a new selection model.
    Grid->setModel(tabela);
    tulvar::ui::connectGuarded(tabela, &TPesquisaQuery::RecNoChanged, this,
                               &TFrmPesquisaComum::SincronizaGrid);
    tulvar::ui::connectGuarded(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                               [this](const QModelIndex& current) {
                                   // The current index becomes invalid when SincronizaGrid clears
                                   // it; that must not move the query.
                                   if (current.isValid())
                                       Tabela->SetRecNo(current.row());
                               });
    SincronizaGrid(tabela->RecNo());
}

void TFrmPesquisaComum::SincronizaGrid(int row) {
    if (!Grid->selectionModel())
        return;
    // A negative row means there is no current record, so the grid shows none either.
    if (row < 0 || Grid->model()->columnCount() == 0) {
        Grid->selectionModel()->clearCurrentIndex();
        return;
    }
    // Keeps the user's column: from row 5, column 2, a move to the next record lands on row 6,
    // column 2.
    const int col = Grid->currentIndex().isValid() ? Grid->currentIndex().column() : 0;
    const QModelIndex idx = Grid->model()->index(row, col);
    // Ends the loop between grid and query: a click on row 3 sets record 3, and when that change
    // comes back the index already matches.
    if (Grid->currentIndex() != idx) {
        Grid->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
        Grid->scrollTo(idx);
    }
}

void TFrmPesquisaComum::confirmarClick() {
    accept();
}

void TFrmPesquisaComum::cancelarClick() {
    // Set before the dialog closes, so code that resumes afterwards already sees the cancellation.
    PesquisaConfirmada = false;
    reject();
}

void TFrmPesquisaComum::GridDblClick() {
    confirmarClick();
}

void TFrmPesquisaComum::showEvent(QShowEvent* event) {
    tulvar::ui::guarded([&] {
        QDialog::showEvent(event);
        // Each show starts as confirmed, which is why confirmarClick has no flag to set.
        PesquisaConfirmada = true;
        FormShow();
    });
}

// Moves through the records while the focus stays in the search box. True means the key is used
// up; false lets the box handle it as well.
bool TFrmPesquisaComum::TeclaChavePesquisa(QKeyEvent* event) {
    if (!Tabela)
        return false;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Up:
        if (ctrl) {
            Tabela->First();
            // With Ctrl the key still goes on to the box after the jump.
            return false;
        }
        if (!Tabela->Bof())
            Tabela->Prior();
        // Used up even at the first record, where nothing moves.
        return true;
    case Qt::Key_Down:
        if (ctrl) {
            tulvar::ui::guarded([this] { Tabela->Last(); });
            return false;
        }
        tulvar::ui::guarded([this] {
            if (!Tabela->Eof())
                Tabela->Next();
        });
        return true;
    default:
        return false;
    }
}

bool TFrmPesquisaComum::eventFilter(QObject* watched, QEvent* event) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        if (event->type() != QEvent::KeyPress)
            return QDialog::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        // Only keys of this window's own controls (not those of a drop-down list's popup).
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != this)
            return QDialog::eventFilter(watched, event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Using up Enter also keeps a focused button from being pressed by it; on confirmar it
            // just moves on.
            focusNextChild();
            return true;
        case Qt::Key_Escape:
            // The derived window decides what Esc does; returning true keeps QDialog from
            // rejecting on its own.
            TeclaEsc();
            return true;
        default:
            break;
        }
        // Enter and Esc are settled before this point, so an override of TeclaChavePesquisa does
        // not receive them from here.
        if (watched == ChavePesquisa && TeclaChavePesquisa(key))
            return true;
        return QDialog::eventFilter(watched, event);
    });
}
