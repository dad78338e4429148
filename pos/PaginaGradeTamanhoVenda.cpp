/*
 * Builds the page that splits a sale line over sizes and colours: two lists and a quantity above a
 * grid that can't be edited in place. The grid's model takes the delete cell from CelulaExclusao,
 * formats the quantity and draws the colour's picture, and leaves the other cells to
 * ui::ResultModel. The choices are read from the data attached to the list entries, not from their
 * text. The constructor connects no signal, so the button acts through whoever holds the public
 * widget pointers.
 */
#include "pos/PaginaGradeTamanhoVenda.h"

#include "catalogue/uFrmCadastro.h"
#include "platform/core/Format.h"
#include "platform/ui/ResultModel.h"
#include "pos/PaginaLoteVenda.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace tulvar::pos {

namespace {

// The split's grid: the delete cell first, then the colour's picture beside its name.
class TModeloGrade : public ui::ResultModel {
public:
    using ui::ResultModel::ResultModel;
    // The column numbers tested here are positions in the setColumns call of the constructor: 0
    // the delete cell, 1 the picture, 4 the quantity. Moving a column there means changing the
    // number here.
    QVariant data(const QModelIndex& index, int role) const override {
        if (const auto v = CelulaExclusao(index, role))
            return *v;
        // Whole units of a size and colour.
        if (index.isValid() && index.column() == 4 && role == Qt::DisplayRole) {
            // The value is looked up by field name while the cell is recognised by position.
            // Half-even rounding to no decimals turns 2.5 into 2 and 3.5 into 4; a quantity
            // without a value shows as an empty cell.
            const auto q = decimal(index.row(), fieldIndex(QStringLiteral("qtd")));
            return q ? formatDecimal(*q, 0, Rounding::HalfEven) : QString();
        }
        if (index.isValid() && index.column() == 1) {
            // Without this the picture's bytes, held as text, would be written in the cell.
            if (role == Qt::DisplayRole)
                return QString();
            if (role == Qt::DecorationRole) {
                const int f = fieldIndex(QStringLiteral("imagem"));
                if (f < 0 || isNull(index.row(), f))
                    return QVariant();
                // Bytes that Qt can't read as an image leave the cell without a picture. The
                // decoding runs at each request for the decoration, since nothing is cached.
                QImage img;
                if (!img.loadFromData(BytesDoTextoBytea(text(index.row(), f))))
                    return QVariant();
                // Fits the picture inside 32 by 20 without distortion: one of 64 by 64 becomes 20
                // by 20.
                return QPixmap::fromImage(img.scaled(QSize(32, 20), Qt::KeepAspectRatio));
            }
        }
        return ui::ResultModel::data(index, role);
    }
};

// An entry without data, or a list with no current entry, gives an invalid variant and so no
// choice. A code of 0 is valid data and comes back as 0, not as none.
std::optional<qint64> Codigo(const QComboBox* lista) {
    const QVariant v = lista->currentData();
    if (!v.isValid())
        return std::nullopt;
    return v.toLongLong();
}

} // namespace

TPaginaGradeTamanhoVenda::TPaginaGradeTamanhoVenda(QWidget* parent) : QWidget(parent) {
    auto* v = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    auto* f = new QFormLayout;
    codigo_tamanho = new QComboBox(this);
    codigo_tamanho->setObjectName(QStringLiteral("codigo_tamanho"));
    codigo_cor = new QComboBox(this);
    codigo_cor->setObjectName(QStringLiteral("codigo_cor"));
    codigo_cor->setIconSize(QSize(32, 20));
    qtd = new QSpinBox(this);
    qtd->setObjectName(QStringLiteral("qtd"));
    // 0 can be entered, so a reader of the quantity must be ready for it.
    qtd->setRange(0, 999999);
    qtd->setValue(1);
    f->addRow(QStringLiteral("Tamanho"), codigo_tamanho);
    f->addRow(QStringLiteral("Cor"), codigo_cor);
    f->addRow(QStringLiteral("QTD"), qtd);
    linha->addLayout(f);
    incluir_grade = new QPushButton(QStringLiteral("Incluir"), this);
    incluir_grade->setObjectName(QStringLiteral("incluir_grade"));
    incluir_grade->setToolTip(QStringLiteral("Incluir Grade!"));
    linha->addWidget(incluir_grade, 0, Qt::AlignBottom);
    linha->addStretch(1);
    v->addLayout(linha);
    TmpTabelaGrade = new TModeloGrade(this);
    TmpTabelaGrade->setObjectName(QStringLiteral("TmpTabelaGrade"));
    TmpTabelaGrade->setColumns({{QStringLiteral("pk"), QStringLiteral(" ")},
                                {QStringLiteral("imagem"), QStringLiteral("Cor")},
                                {QStringLiteral("cor"), QStringLiteral("Descrição Cor")},
                                {QStringLiteral("tamanho"), QStringLiteral("Tamanho")},
                                {QStringLiteral("qtd"), QStringLiteral("QTD")}});
    cxGridDBTableView2 = new QTableView(this);
    cxGridDBTableView2->setObjectName(QStringLiteral("cxGridDBTableView2"));
    cxGridDBTableView2->setModel(TmpTabelaGrade);
    cxGridDBTableView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridDBTableView2->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridDBTableView2->verticalHeader()->hide();
    v->addWidget(cxGridDBTableView2, 1);
    // Has to follow the creation of both lists and the quantity, which it uses without a null
    // check.
    LimpaEscolha();
}

std::optional<qint64> TPaginaGradeTamanhoVenda::TamanhoEscolhido() const {
    return Codigo(codigo_tamanho);
}

std::optional<qint64> TPaginaGradeTamanhoVenda::CorEscolhida() const {
    return Codigo(codigo_cor);
}

// Goes back to the first entry and keeps the entries themselves. That reads as no choice as long
// as the first entry carries no data; an empty list gets index -1.
void TPaginaGradeTamanhoVenda::LimpaEscolha() {
    codigo_tamanho->setCurrentIndex(codigo_tamanho->count() > 0 ? 0 : -1);
    codigo_cor->setCurrentIndex(codigo_cor->count() > 0 ? 0 : -1);
    qtd->setValue(1);
}

} // namespace tulvar::pos
