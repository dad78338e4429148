/*
 * Edits an employee's dated entry times in a table where each row is saved on its own. An edit
 * marks its row as changed, and moving to another row, reloading or adding a row posts the marked
 * one and keeps the key the database call returns. The key and the mark live in the date cell, so
 * they move with the row. Two members hold this together: `carregando_` silences the table's
 * signals while code changes the cells, and `carregado_` remembers whose rows are on screen, which
 * can differ from what the callback now returns.
 */
#include "parties/GradeHorasVendedor.h"

#include "parties/CadastroVendedores.h"
#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace tulvar;

namespace {
// Key of the stored row, kept in the date cell. An invalid QVariant means that the row has not
// been stored yet.
constexpr int kChave = Qt::UserRole;
// Set in the date cell when either cell of the row was edited; posta() skips rows without it.
constexpr int kAlterada = Qt::UserRole + 1;
} // namespace

GradeHorasVendedor::GradeHorasVendedor(db::Connection& conexao,
                                       std::function<std::optional<Funcionario>()> funcionario,
                                       QWidget* parent)
    : QGroupBox(QStringLiteral("Grade Horários"), parent), conexao_(conexao),
      funcionario_(std::move(funcionario)) {
    setObjectName(QStringLiteral("GrupoGradeHorarios"));
    auto* l = new QVBoxLayout(this);
    Grade = new QTableWidget(0, 2);
    Grade->setObjectName(QStringLiteral("Grade"));
    Grade->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Hora Entrada")});
    Grade->horizontalHeader()->setStretchLastSection(true);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->setSelectionMode(QAbstractItemView::SingleSelection);
    l->addWidget(Grade, 1);
    auto* b = new QHBoxLayout;
    BitBtn7 = new QPushButton(QStringLiteral("Incluir"));
    BitBtn7->setObjectName(QStringLiteral("BitBtn7"));
    BitBtn8 = new QPushButton(QStringLiteral("Excluir"));
    BitBtn8->setObjectName(QStringLiteral("BitBtn8"));
    b->addWidget(BitBtn7);
    b->addWidget(BitBtn8);
    b->addStretch(1);
    l->addLayout(b);
    ui::connectGuarded(BitBtn7, &QPushButton::clicked, this, &GradeHorasVendedor::BitBtn7Click);
    ui::connectGuarded(BitBtn8, &QPushButton::clicked, this, &GradeHorasVendedor::BitBtn8Click);
    // Setting the mark changes an item too and emits itemChanged once more; that second call sets
    // an equal value, which Qt does not signal, so it ends there.
    ui::connectGuarded(Grade, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!carregando_)
            Grade->item(item->row(), 0)->setData(kAlterada, true);
    });
    // A row is posted when the user leaves it for another.
    ui::connectGuarded(Grade, &QTableWidget::currentCellChanged, this,
                       [this](int atual, int, int anterior, int) {
                           // Moving between the two cells of one row posts nothing, and `anterior`
                           // is -1 when there was no current cell before.
                           if (!carregando_ && anterior >= 0 && anterior != atual)
                               posta(anterior);
                       });
}

void GradeHorasVendedor::AtualizaGrade() {
    // Must come first: clearing the table destroys the edited cells, and `carregado_` still names
    // the employee they belong to.
    PostaLinhaAtual();
    // Clearing and filling the table moves the current cell and changes items, which would
    // otherwise post rows or mark them as edited.
    carregando_ = true;
    Grade->setRowCount(0);
    carregado_ = funcionario_();
    if (carregado_) {
        const QList<LinhaGradeHoras> linhas = GradeHoras(conexao_, carregado_->codigo);
        Grade->setRowCount(int(linhas.size()));
        for (int i = 0; i < linhas.size(); ++i) {
            auto* d = new QTableWidgetItem;
            d->setData(Qt::EditRole, linhas[i].data);
            d->setData(kChave, linhas[i].chave ? QVariant(*linhas[i].chave) : QVariant());
            auto* h = new QTableWidgetItem;
            h->setData(Qt::EditRole, linhas[i].horaEntrada);
            Grade->setItem(i, 0, d);
            Grade->setItem(i, 1, h);
        }
        if (!linhas.isEmpty())
            Grade->setCurrentCell(0, 0);
    }
    carregando_ = false;
}

// Looking at the current row is enough, since a changed row is posted as soon as the user leaves
// it.
void GradeHorasVendedor::PostaLinhaAtual() {
    if (Grade->currentRow() >= 0)
        posta(Grade->currentRow());
}

// Fills in the owner only when none is remembered, as when a row is added before any employee's
// rows were loaded.
void GradeHorasVendedor::GradeBeforePost(int linha) {
    Q_UNUSED(linha);
    // The row belongs to the salesperson whose grid is shown: when the record page has just moved
    // to another one, a row left unposted still goes to its own employee.
    if (!carregado_)
        carregado_ = funcionario_();
}

// Saves one row if it is marked as changed. The mark is cleared only after the database call
// returns, so a row whose save throws stays marked and is tried again at the next post.
void GradeHorasVendedor::posta(int linha) {
    QTableWidgetItem* d = Grade->item(linha, 0);
    if (!d || !d->data(kAlterada).toBool())
        return;
    GradeBeforePost(linha);
    if (!carregado_)
        return;
    LinhaGradeHoras g;
    if (d->data(kChave).isValid())
        g.chave = d->data(kChave).toLongLong();
    g.data = d->data(Qt::EditRole).toDate();
    if (QTableWidgetItem* h = Grade->item(linha, 1))
        g.horaEntrada = h->data(Qt::EditRole).toTime();
    const qint64 chave = GravaLinhaGradeHoras(conexao_, g, carregado_->codigo, carregado_->nome);
    // Without this the handler of itemChanged would set the mark again just as it is cleared, and
    // the row would be saved at every later post.
    carregando_ = true;
    // With the returned key in place, the next post of this row passes it along instead of an
    // empty one.
    d->setData(kChave, chave);
    d->setData(kAlterada, false);
    carregando_ = false;
}

void GradeHorasVendedor::BitBtn7Click() {
    if (!funcionario_()) {
        Aviso(QStringLiteral("Funcionario não selecionado !"));
        return;
    }
    PostaLinhaAtual();
    const int n = Grade->rowCount();
    carregando_ = true;
    Grade->insertRow(n);
    auto* d = new QTableWidgetItem;
    d->setData(Qt::EditRole, Clock::today());
    // Marked by hand because signals are silenced here; a new row left at today's date and 08:00
    // is therefore saved as well.
    d->setData(kAlterada, true);
    auto* h = new QTableWidgetItem;
    h->setData(Qt::EditRole, QTime(8, 0));
    Grade->setItem(n, 0, d);
    Grade->setItem(n, 1, h);
    carregando_ = false;
    // Done after the signals are back on. The row being left was posted above, so the post this
    // triggers finds no mark and returns.
    Grade->setCurrentCell(n, 0);
    Grade->setFocus();
}

void GradeHorasVendedor::BitBtn8Click() {
    if (!funcionario_()) {
        Aviso(QStringLiteral("Funcionario não selecionado !"));
        return;
    }
    const int linha = Grade->currentRow();
    if (linha < 0)
        return;
    if (!Pergunta(QStringLiteral("Tem certeza que deseja apagar o registro ?")))
        return;
    // A row without a key exists only in the table, so there is nothing to delete in the database.
    // The database goes first: if it throws, the row stays visible.
    const QVariant chave = Grade->item(linha, 0)->data(kChave);
    if (chave.isValid())
        ExcluiLinhaGradeHoras(conexao_, chave.toLongLong());
    // Removing the current row moves the current cell, which would otherwise post a changed row
    // that has just been deleted.
    carregando_ = true;
    Grade->removeRow(linha);
    carregando_ = false;
}
