/*
 * Edits the tax columns of one NF-e product line in a tabbed dialog generated from a table of
 * fields. Value editors and lists are kept in maps keyed by column name, so the same name finds
 * the widget and the value in the line. An edit of a value or a list goes through Alterou, which
 * lets nfe::AlteraImposto change the dialog's copy of the line and then redraws the fields from
 * it; the copy, not the widgets, holds the current state. AbreImpostosNFe wraps this: it reads the
 * line, runs the dialog and posts the copy after a confirmation.
 */
#include "nfe/uFrmImpostosNFe.h"

#include "nfe/ListasPerfilFiscal.h"
#include "nfe/uFrmEmitirNFE.h"
#include "platform/ui/Guard.h"
#include "shell/EditorValor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace tulvar;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Picks the widget MontaJanela creates. The Texto branch fills the single member cenq_ipi and
// writes to that column by name, so the table can hold one such field only.
enum class Tipo { Valor, Lista, TipoIpi, Texto };
// A null coluna means the row has no input of its own and shows just the computed value named in
// calculado.
struct Campo {
    const char* legenda;
    const char* coluna;
    Tipo tipo = Tipo::Valor;
    const char* calculado = nullptr; // the computed value beside a percentage ("% = R$")
};
struct Aba {
    const char* titulo;
    std::vector<Campo> campos;
};

// The order here is the order on screen. The column names double as keys of linha_, valores_ and
// listas_; HabilitaIpi and FormShow look some of them up and use the pointer without a test, so
// renaming or removing one here means changing those methods too.
const std::vector<Aba>& Abas() {
    static const std::vector<Aba> k{
        {"ICMS",
         {{"CST ICMS", "cst_icms", Tipo::Lista},
          {"Base De Calculo", "base_icms"},
          {"Redução", "reducao"},
          {"Aliquota", "icms"},
          {"Valor ICMS", "valor_icms"},
          {"MVA Ajustado %", "mva_ajustado"},
          {"Base De Calculo Substituição", "base_subs"},
          {"Aliquota Substituição %", "icms_subst"},
          {"Redução Substituição %", "porc_subst"},
          {"Valor Substituição", "valor_subs"},
          {"Aliquota Diferimento", "pdif"},
          {"Valor Diferimento", "vdif"}}},
        {"PIS",
         {{"CST PIS ", "cst_pis", Tipo::Lista},
          {"Base De Calculo", "base_pis"},
          {"Redução", "reducao_pis"},
          {"Aliquota", "pis"},
          {"Valor", "valor_pis"}}},
        {"COFINS",
         {{"CST COFINS ", "cst_cofins", Tipo::Lista},
          {"Base De Calculo", "base_cofins"},
          {"Redução", "reducao_cofins"},
          {"Aliquota", "cofins"},
          {"Valor", "valor_cofins"}}},
        {"IPI",
         {{"CST IPI", "cst_ipi", Tipo::Lista},
          {"Tipo Calculo", "ipi_tipo_calculo", Tipo::TipoIpi},
          {"Base De Calculo", "base_ipi"},
          {"Redução", "reducao_ipi"},
          {"Aliquota", "ipi"},
          {"QTD. Total un. Padrão", "ipi_qtd_un_padrao", Tipo::Valor},
          {"Valor por unidade", "ipi_valor_un", Tipo::Valor},
          {"Valor", "valor_ipi"},
          {"Cód. Enq. do IPI", "cenq_ipi", Tipo::Texto}}},
        {"Interestadual",
         {{"Base De Calculo na UF. Destino", "perc_base_uf_dest", Tipo::Valor, "valor_base_uf_dest"},
          {"Aliq. Interna da UF Destino", "perc_aliq_int_uf_dest", Tipo::Valor, "valor_aliq_int_uf_dest"},
          {"Aliq. Interestadual nas UF envolvidas", "perc_aliq_uf_envolvidas", Tipo::Valor,
           "valor_aliq_uf_envolvidas"},
          {"DIFAL (Diferença do ICMS a Ser Partilhado)", "perc_difal_partilhado", Tipo::Valor,
           "valor_difal_partilhado"},
          {"Valor do ICMS de partilha na UF de Destino", "perc_partilha_uf_dest", Tipo::Valor,
           "valor_partilha_uf_dest"},
          {"Perc. ICMS relativo ao FCP na UF de Destino", "perc_fundo_pobreza", Tipo::Valor,
           "valor_fundo_pobreza"},
          {"Total de ICMS a ser recolhido ao estado de destino", nullptr, Tipo::Valor,
           "total_icms_recolhido_dest"},
          {"Valor de ICMS de Partilha para UF remetente", "perc_partilha_uf_remetente", Tipo::Valor,
           "valor_partilha_uf_remetente"}}},
    };
    return k;
}

// Fields whose value only the dialog computes.
bool Calculado(const QString& coluna) {
    // Two of these are percentages with an input row in the table, perc_difal_partilhado and
    // perc_partilha_uf_remetente; being listed here is what keeps the user from typing in them.
    static const QStringList k{S("valor_base_uf_dest"),         S("valor_aliq_int_uf_dest"),
                               S("valor_aliq_uf_envolvidas"),   S("perc_difal_partilhado"),
                               S("valor_difal_partilhado"),     S("valor_partilha_uf_dest"),
                               S("valor_fundo_pobreza"),        S("total_icms_recolhido_dest"),
                               S("perc_partilha_uf_remetente"), S("valor_partilha_uf_remetente")};
    return k.contains(coluna);
}

// The prefix alone decides, so porc_subst on the ICMS tab does not match. For matching columns an
// emptied field is stored as no value instead of a number.
bool Interestadual(const QString& coluna) {
    return coluna.startsWith(u"perc_");
}

// PIS and COFINS share one list, which is also the fallback: a new Lista column needs its own
// branch here or it gets those codes.
const QStringList& ListaDe(const QString& coluna) {
    if (coluna == u"cst_icms")
        return ListaCstIcms();
    if (coluna == u"cst_ipi")
        return ListaCstIpi();
    return ListaCstPisCofins();
}
} // namespace

TFrmImpostosNFe::TFrmImpostosNFe(nfe::TLinhaImpostos linha, Decimal total, int regime,
                                 bool PermiteAlterarImpostos, QWidget* parent)
    : QDialog(parent), linha_(std::move(linha)), total_(total), regime_(regime),
      permite_(PermiteAlterarImpostos) {
    setObjectName(S("FrmImpostosNFe"));
    setWindowTitle(S("Impostos da NFe"));
    setModal(true);
    // Only builds the widgets; they get their values in FormShow, when the dialog is first shown.
    MontaJanela();
}

void TFrmImpostosNFe::MontaJanela() {
    auto* raiz = new QVBoxLayout(this);
    Paginas = new QTabWidget(this);
    Paginas->setObjectName(S("Paginas"));
    raiz->addWidget(Paginas);
    for (const Aba& a : Abas()) {
        auto* p = new QWidget(Paginas);
        auto* g = new QGridLayout(p);
        int linha = 0;
        for (const Campo& c : a.campos) {
            QWidget* w = nullptr;
            // Empty for the row with a null coluna. None of the branches below then creates an
            // input, w stays null, and the row gets its label and computed value alone.
            const QString col = c.coluna ? QString::fromLatin1(c.coluna) : QString();
            if (c.tipo == Tipo::Lista || c.tipo == Tipo::TipoIpi) {
                auto* l = new QComboBox(p);
                l->setObjectName(col);
                l->addItems(c.tipo == Tipo::Lista ? ListaDe(col) : QStringList{S("Percentual"), S("Valor")});
                // activated fires for a choice by the user and not for setCurrentIndex, so Mostra
                // can reposition the list without triggering another recalculation. For the IPI
                // type, index 0 is stored as P and the other as V; a CST list passes the whole
                // item text.
                ui::connectGuarded(l, &QComboBox::activated, this, [this, l, col, t = c.tipo](int i) {
                    Alterou(col, t == Tipo::TipoIpi ? QString(i == 0 ? u'P' : u'V') : l->itemText(i));
                });
                listas_.insert(col, l);
                w = l;
            } else if (c.tipo == Tipo::Texto) {
                cenq_ipi = new QLineEdit(p);
                cenq_ipi->setObjectName(col);
                cenq_ipi->setMaxLength(3);
                // Goes straight into the copy of the line instead of through Alterou, so this code
                // triggers no recalculation or redraw.
                ui::connectGuarded(cenq_ipi, &QLineEdit::editingFinished, this,
                                   [this] { linha_.insert(S("cenq_ipi"), cenq_ipi->text()); });
                w = cenq_ipi;
            } else if (!col.isEmpty()) {
                auto* v = new TEditorValor(c.coluna, p);
                v->setAlignment(Qt::AlignRight);
                // These two may be negative, so their editors must accept a sign.
                if (col == u"valor_subs" || col == u"perc_difal_partilhado") {
                    TLimitesValor lim;
                    lim.comSinal = true;
                    v->DefineLimites(lim);
                }
                ui::connectGuarded(v, &TEditorValor::Saiu, this, [this, v, col] {
                    if (Interestadual(col) && v->text().trimmed().isEmpty()) {
                        Alterou(col, QVariant());
                        return;
                    }
                    const Decimal novo = v->Valor();
                    // A column without a value converts to a default Decimal. Without the isValid
                    // test, entering that same amount would look like no change and never be
                    // stored.
                    if (novo != linha_.value(col).value<Decimal>() || !linha_.value(col).isValid())
                        Alterou(col, QVariant::fromValue(novo));
                });
                valores_.insert(col, v);
                w = v;
            }
            auto* rotulo = new QLabel(QString::fromUtf8(c.legenda), p);
            g->addWidget(rotulo, linha, 0);
            if (w) {
                rotulo->setBuddy(w);
                g->addWidget(w, linha, 1);
            }
            if (c.calculado) {
                if (w)
                    g->addWidget(new QLabel(S("% = R$"), p), linha, 2);
                // Saiu is not connected for this editor: it displays what is in the line and never
                // writes to it.
                auto* v = new TEditorValor(c.calculado, p);
                v->setAlignment(Qt::AlignRight);
                TLimitesValor lim;
                lim.comSinal = true; // a difference of rates or amounts
                v->DefineLimites(lim);
                valores_.insert(QString::fromLatin1(c.calculado), v);
                g->addWidget(v, linha, 3);
            }
            ++linha;
        }
        // string_view compares the characters; comparing the two char pointers would not be
        // reliable. The note takes a row of its own, hence linha++, so that the stretch below
        // lands after it.
        if (a.titulo == std::string_view("Interestadual"))
            g->addWidget(
                new QLabel(S("Em caso de empresa optante pelo Simples Nacional este valor deverá ficar "
                             "zerado."),
                           p),
                linha++, 0, 1, 4);
        g->setRowStretch(linha, 1);
        g->setColumnStretch(4, 1);
        Paginas->addTab(p, QString::fromUtf8(a.titulo));
    }
    // Done after all tabs exist, because valores_ holds both the inputs and the computed fields
    // and one pass over it catches both kinds.
    for (auto i = valores_.begin(); i != valores_.end(); ++i)
        if (Calculado(i.key())) {
            i.value()->setReadOnly(true);
            i.value()->setEnabled(false);
        }
    auto* botoes = new QHBoxLayout;
    btnConfirmar = new QPushButton(S("&Confirmar"), this);
    btnConfirmar->setObjectName(S("btnConfirmar"));
    btnCancelar = new QPushButton(S("C&ancelar"), this);
    btnCancelar->setObjectName(S("btnCancelar"));
    for (QPushButton* b : {btnConfirmar, btnCancelar}) {
        // Enter is handled in keyPressEvent, so neither button may become the dialog's automatic
        // default.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    botoes->addStretch();
    raiz->addLayout(botoes);
    ui::connectGuarded(btnConfirmar, &QPushButton::clicked, this, [this] {
        // Set even if no field was changed: it records the confirmation, and AbreImpostosNFe reads
        // it once exec returns.
        AlterouImpostos = true;
        accept();
    });
    ui::connectGuarded(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
}

void TFrmImpostosNFe::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Qt can send further show events to the same window, for example after it was minimised.
    // Running FormShow again would jump back to the first tab.
    if (!mostrada_) {
        mostrada_ = true;
        ui::guarded([this] { FormShow(); });
    }
}

void TFrmImpostosNFe::FormShow() {
    // The value fields are made read-only instead of disabled because HabilitaIpi, called below,
    // sets the enabled state of the IPI fields again and would undo a disabling.
    if (!permite_) {
        for (TEditorValor* v : valores_)
            v->setReadOnly(true);
        for (QComboBox* l : listas_)
            l->setEnabled(false);
        cenq_ipi->setReadOnly(true);
        // Nothing of a line that may not change is handed back.
        btnConfirmar->setEnabled(false);
    }
    // Works on the line itself, so it has to come before HabilitaIpi and Mostra, which read the
    // result.
    nfe::AplicaTipoIpi(linha_);
    HabilitaIpi();
    Mostra();
    Paginas->setCurrentIndex(0);
    listas_.value(S("cst_icms"))->setFocus();
}

// The two groups of IPI inputs exclude each other: by percentage, base, reduction and rate are
// open; by amount, the quantity and the value per unit are. Called on first show and whenever
// ipi_tipo_calculo changes.
void TFrmImpostosNFe::HabilitaIpi() {
    const bool porValor = nfe::IpiPorValor(linha_);
    for (const char* c : {"base_ipi", "reducao_ipi", "ipi"})
        valores_.value(QString::fromLatin1(c))->setEnabled(!porValor);
    for (const char* c : {"ipi_qtd_un_padrao", "ipi_valor_un"})
        valores_.value(QString::fromLatin1(c))->setEnabled(porValor);
}

// Rewrites every field from linha_, since one edit may have changed several columns. Anything
// typed but not yet stored in the line is replaced.
void TFrmImpostosNFe::Mostra() {
    for (auto i = valores_.begin(); i != valores_.end(); ++i)
        i.value()->Mostra(linha_.value(i.key()).value<Decimal>());
    for (auto i = listas_.begin(); i != listas_.end(); ++i) {
        const QString codigo = linha_.value(i.key()).toString();
        int indice = -1;
        if (i.key() == u"ipi_tipo_calculo") {
            // Any code other than P or V leaves the list with nothing selected.
            indice = codigo == u"P" ? 0 : codigo == u"V" ? 1 : -1;
        } else if (!codigo.trimmed().isEmpty()) {
            // The code is taken from the first three characters of the item, trimmed: an item
            // starting "00 " yields 00 and matches a stored "00", while one starting "102" yields
            // all three digits. If two items share a code, the later one wins; with no match the
            // list stays blank.
            for (int k = 0; k < i.value()->count(); ++k)
                if (i.value()->itemText(k).left(3).trimmed() == codigo.trimmed())
                    indice = k;
        }
        i.value()->setCurrentIndex(indice);
    }
    cenq_ipi->setText(linha_.value(S("cenq_ipi")).toString());
}

// The one path by which value editors and lists change the line. The permite_ test stops a signal
// from a locked dialog from altering the copy.
void TFrmImpostosNFe::Alterou(const QString& coluna, const QVariant& valor) {
    if (!permite_)
        return;
    nfe::AlteraImposto(linha_, coluna, valor, total_, regime_);
    if (coluna == u"ipi_tipo_calculo")
        HabilitaIpi();
    Mostra();
}

void TFrmImpostosNFe::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter presses the focused button or else moves on to the next field. Returning here
        // keeps QDialog from treating it as a default-button press; other keys, Esc among them, go
        // on to QDialog.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()))
            b->click();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool ImpostosSomenteLeitura(bool edicao, const QMap<QString, QVariant>& cab) {
    // One sign is enough to lock the note, be it the code, the status text or a flag. A column
    // absent from the header converts to 0 or an empty string and so does not lock it.
    const int cstat = cab.value(S("cstat")).toInt();
    const QString status = cab.value(S("status")).toString();
    return !edicao || cstat == 100 || cstat == 150 || status == S("Autorizado o uso da NF-e") ||
           cab.value(S("cancela")).toString() == u"S" || status == S("NFe - Cancelada") ||
           cab.value(S("inutilizado")).toString() == u"S";
}

bool AbreImpostosNFe(TFrmEmitirNFE& janela, qint64 pk, bool permiteAlterar) {
    auto& r = janela.Registro();
    nfe::TLinhaImpostos linha = nfe::LeImpostosLinha(r.Conexao(), r.Loja(), pk);
    // No data for this pk means there is nothing to edit, so no dialog opens and the caller is
    // told that nothing was posted.
    if (linha.isEmpty())
        return false;
    // The caller's permission can only be narrowed by the state of the note, never widened.
    const bool permite = permiteAlterar && !ImpostosSomenteLeitura(janela.Edicao(), r.Cabecalho());
    const Decimal total = linha.value(S("valor_total")).value<Decimal>();
    // The dialog receives a copy, so linha stays as read and the edited values must be fetched
    // with d.Linha(). An unset regime is passed as 0.
    TFrmImpostosNFe d(linha, total, janela.Parametros().geral_regimecrt.value_or(0), permite, &janela);
    d.exec();
    if (!d.AlterouImpostos || !permite)
        return false;
    nfe::GravaImpostosLinha(r.Conexao(), r.Loja(), pk, d.Linha());
    return true;
}
