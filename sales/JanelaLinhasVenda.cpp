/*
 * Keeps a window's grid in step with the sale lines stored in one table. A derived window has to
 * call MontaGrade first, because the other methods use the grid and models it creates without
 * checking them. Releia replaces the rows, puts the focus back and then calls AposReler. A refused
 * deletion goes through VendaJaLancada, which puts the window in its booked state and leaves the
 * reread to the event loop.
 */
#include "sales/JanelaLinhasVenda.h"

#include "platform/ui/Guard.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace tulvar::sales {

TJanelaLinhasVenda::TJanelaLinhasVenda(db::Connection& conexao, qint64 numero, const QString& tabela,
                                       QWidget* parent)
    : QDialog(parent), conexao_(conexao), numero_(numero), tabela_(tabela) {}

// The view shows modelo_, which wraps linhas_. Row numbers taken from the view are used directly
// on linhas_, so both models must keep the same row order.
QTableView* TJanelaLinhasVenda::MontaGrade(const char* nomeGrade, const char* nomeModelo,
                                           const QList<ui::ResultModel::Column>& colunas,
                                           TModeloLinhasVenda::Passos passos) {
    linhas_ = new ui::ResultModel(this);
    linhas_->setObjectName(QLatin1String(nomeModelo));
    linhas_->setColumns(colunas);
    modelo_ = new TModeloLinhasVenda(linhas_, std::move(passos), this);
    grade_ = new QTableView(this);
    grade_->setObjectName(QLatin1String(nomeGrade));
    grade_->setModel(modelo_);
    grade_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    grade_->installEventFilter(this);
    return grade_;
}

TJanelaLinhasVenda::~TJanelaLinhasVenda() {
    tulvar::ui::markClosing(this);
}

int TJanelaLinhasVenda::LinhaFocada() const {
    const QModelIndex i = grade_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// The -1 that LinhaFocada gives for no focus falls out here as nothing, so callers can chain the
// two without a test.
std::optional<qint64> TJanelaLinhasVenda::ChaveLinha(int linha) const {
    if (linha < 0 || linha >= linhas_->rowCount())
        return std::nullopt;
    return linhas_->integer(linha, linhas_->fieldIndex(QStringLiteral("pk")));
}

QString TJanelaLinhasVenda::Campo(int linha, const char* campo) const {
    if (linha < 0 || linha >= linhas_->rowCount())
        return QString();
    return linhas_->text(linha, linhas_->fieldIndex(QLatin1String(campo))).trimmed();
}

// An open cell editor is a descendant of the grid, so focus inside the grid but not on the grid
// itself means a cell is being edited.
bool TJanelaLinhasVenda::Editando() const {
    QWidget* foco = QApplication::focusWidget();
    return foco && foco != grade_ && grade_->isAncestorOf(foco);
}

void TJanelaLinhasVenda::Releia(std::optional<qint64> foca, const QString& campo) {
    // Row and column are taken before setResult replaces the rows they refer to.
    const int linhaAntes = LinhaFocada();
    const int colunaAntes = std::max(0, grade_->currentIndex().column());
    linhas_->setResult(conexao_.exec(QStringLiteral("SELECT * FROM ") + db::identifier(tabela_) +
                                         QStringLiteral(" WHERE numero = :nNum ORDER BY pk"),
                                     {{QStringLiteral("nNum"), numero_}}));
    // The last row is the fallback, also when foca is no longer among the lines. With row 4
    // focused and four rows left (0 to 3), the focus goes to row 3; an empty result gives -1 and
    // sets no focus.
    int linha = linhas_->rowCount() - 1;
    if (foca) {
        for (int i = 0; i < linhas_->rowCount(); ++i)
            if (ChaveLinha(i) == foca)
                linha = i;
    } else if (linhaAntes >= 0 && linhaAntes < linhas_->rowCount()) {
        linha = linhaAntes;
    }
    const int coluna = campo.isEmpty() ? colunaAntes : std::max(0, modelo_->coluna(campo));
    if (linha >= 0)
        grade_->setCurrentIndex(modelo_->index(linha, coluna));
    AposReler();
}

void TJanelaLinhasVenda::ReleiaDepois(std::optional<qint64> foca, const QString& campo, bool abre) {
    // The zero timer fires only after control returns to the event loop. Having this as its
    // context drops the call if the window is destroyed first, and the arguments are captured by
    // value because the caller's are gone by then.
    QTimer::singleShot(0, this, [this, foca, campo, abre] {
        ui::guarded([&] {
            Releia(foca, campo);
            if (!abre)
                return;
            grade_->setFocus();
            const QModelIndex i = grade_->currentIndex();
            if (i.isValid() && (modelo_->flags(i) & Qt::ItemIsEditable))
                grade_->edit(i);
        });
    });
}

void TJanelaLinhasVenda::VendaJaLancada() {
    Alerta(QString::fromUtf8("Venda Já Lançada !"));
    // The window is marked before the reread, so AposReler already runs in the booked state.
    MarcaLancada();
    for (QPushButton* b : {botaoIncluir_, botaoExcluir_})
        if (b)
            b->setEnabled(false);
    ReleiaDepois();
}

void TJanelaLinhasVenda::ExcluiLinhaFocada(const std::function<bool(qint64)>& exclui) {
    // The key is fixed before the question, so the answer applies to the line that was focused
    // when it was asked.
    const auto pk = ChaveLinha(LinhaFocada());
    if (!pk)
        return;
    if (!Pergunta(QStringLiteral("Deseja Realmente Excluir Este Registro ?")))
        return;
    if (!exclui(*pk)) {
        VendaJaLancada();
        return;
    }
    // Without a key the focus stays on the same row number, which now holds the line after the
    // deleted one, or moves to the last line.
    Releia();
}

std::optional<qint64> TJanelaLinhasVenda::PesquisaCodigo(const QString& tabela, const QString& colunas,
                                                         const QStringList& legendas, const QString& titulo) {
    TPesquisaDados p(this);
    p.setConnection(&conexao_);
    p.JanelaPai = this;
    p.TabelaPesquisa.Nome = tabela;
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
    p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("nome");
    p.TabelaPesquisa.SelectColunas = {colunas};
    p.GridPesquisa.DescricaoColunas = legendas;
    p.GridPesquisa.NumeroColunas = int(legendas.size());
    p.TituloPesquisa = titulo;
    if (!p.Execute())
        return std::nullopt;
    return p.ResultadoPesquisa().FieldInteger(QStringLiteral("codigo"));
}

void TJanelaLinhasVenda::reject() {
    if (Editando())
        return;
    close();
}

} // namespace tulvar::sales
