// The product register's Incluir, Alterar, Salvar, Abandonar and Excluir of the record: the
// screen's side of the rules in ProdutoCadastro (the checks, the logs, the one writer).
#include "catalogue/PaginaFotoProduto.h"
#include "catalogue/uFrmCadastroProdutos.h"

#include "catalogue/LigacaoProduto.h"

#include "platform/ui/Guard.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/IniFile.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmErro.h"
#include "shell/uFrmMenu.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace tulvar;
using tulvar::precos::TEditoresPreco;

// The base class opens the new row first and the defaults are written over it afterwards; in the
// other order its own preparation could undo them. The page and tab come forward before that,
// because the focus set further down needs a visible field.
void TFrmCadastroProdutos::incluirClick() {
    Paginas->setCurrentWidget(PaginaCadastro);
    cxPageControl2->setCurrentWidget(cxTabSheet5);
    TFrmCadastro::incluirClick();
    corrigeExcluir();
    CodProd.clear();
    Precos.SalvarHabilitado = true;
    habilitacomponentes();
    texto(QStringLiteral("estoque"))->setText(QStringLiteral("0"));
    texto(QStringLiteral("codigo_perfil_fiscal"))->setText(QStringLiteral("1"));
    texto(QStringLiteral("codigo_perfil_fiscal_sat"))->setText(QStringLiteral("1"));
    lista(QStringLiteral("classifica_origem"))->setCurrentIndex(0);
    QComboBox* un = lista(QStringLiteral("UN"));
    // A unit list without "UN" gets it here, so the findData below cannot return -1, which would
    // leave the new row with no unit chosen.
    if (un->findData(QStringLiteral("UN")) < 0)
        un->addItem(QStringLiteral("UN"), QStringLiteral("UN"));
    un->setCurrentIndex(un->findData(QStringLiteral("UN")));
    marca(QStringLiteral("ativo"))->setChecked(true);
    if (cod_automatico->isChecked())
        texto(QStringLiteral("codigo"))->setText(GeraCodigoProduto(conexao()));
    texto(QStringLiteral("codigo"))->setFocus();
    // A new row has no earlier stock or prices, so the values that salvarClick hands to the checks
    // as the old ones start at zero.
    Estoque_ant = Decimal();
    altera_valor = altera_valor2 = altera_valor3 = Decimal();
    lista(QStringLiteral("controlar_grade"))->setCurrentIndex(1);
    Justificativa.clear();
    Precos.LinhaModificada = true; // the defaults above are the new row's first changes
    atualizaAbas();
}

// Takes the picture of the row before the user types: its code, stock and three prices, which
// salvarClick later passes on beside the new values. The manager is asked only when the parameter
// is on, and a refusal leaves before anything has changed.
void TFrmCadastroProdutos::alterarClick() {
    if (Parametros.pedir_senha_para_alterar && !AutorizacaoGerente()) {
        incluir->setFocus();
        return;
    }
    CodProd = registroAtual().value(QStringLiteral("codigo")).toString().trimmed();
    // Read before the base call, since afterwards the focus may already be on another control.
    QWidget* foco = QApplication::focusWidget();
    TFrmCadastro::alterarClick();
    if (!editando())
        return;
    // The product's alteration leaves the focus where it was.
    if (foco && isAncestorOf(foco) && foco->isVisible() && foco->isEnabled())
        foco->setFocus();
    corrigeExcluir();
    // Taken from the screen, with text that is not a number counting as zero. estoqueExit compares
    // against this value and puts it back when the manager refuses.
    Estoque_ant = parseScreenDecimal(texto(QStringLiteral("estoque"))->text()).value_or(Decimal());
    Precos.SalvarHabilitado = true;
    Precos.LinhaModificada = false;
    habilitacomponentes();
    Justificativa.clear();
    // Empty prices count as zero here. MostraPrecoKitNoCadastro takes these three again when the
    // kit's prices are stored during the alteration.
    altera_valor = Precos.ValorOuZero(TEditoresPreco::PrecoVista);
    altera_valor2 = Precos.ValorOuZero(TEditoresPreco::PrecoPrazo);
    altera_valor3 = Precos.ValorOuZero(TEditoresPreco::Custo);
    atualizaAbas();
}

// Acts only on the alteration of an existing row. With 10 at the start and 12 typed, a refusal
// puts 10 back, and leaving the field again then asks nothing. An accepted 12 does not move
// Estoque_ant, because the save still needs the old stock.
void TFrmCadastroProdutos::estoqueExit() {
    if (!editando() || inserindo())
        return;
    const Decimal estoque = parseScreenDecimal(texto(QStringLiteral("estoque"))->text()).value_or(Decimal());
    if (estoque == Estoque_ant)
        return;
    if (Parametros.pedir_gerente_alterar_estoque) {
        if (!AutorizacaoGerente())
            texto(QStringLiteral("estoque"))->setText(FormatoGeral(Estoque_ant));
        texto(QStringLiteral("nome"))->setFocus();
    } else {
        salvar->setFocus();
    }
}

// Turns the bound controls into a map from column to value, which both the check and the writer
// receive. Bindings whose column the table lacks are passed over, and price columns are read from
// Precos instead of from their control.
TValoresProduto TFrmCadastroProdutos::valoresParaGravar() const {
    TValoresProduto v;
    const QStringList colunas = colunasTabela();
    for (const Ligacao* l : ligacoes_) {
        if (!colunas.contains(l->coluna))
            continue;
        if (camposPreco_.contains(l->coluna)) {
            const auto& d = Precos.Valor(camposPreco_.value(l->coluna));
            // An empty price keeps its key with an invalid QVariant, so an alteration still
            // carries the column; the loop at the end drops it for a new row.
            v.insert(l->coluna, d ? QVariant::fromValue(*d) : QVariant());
        } else {
            v.insert(l->coluna, l->valor());
        }
    }
    // The chosen names are kept beside their codes.
    const auto nomeDe = [this](const char* controle) {
        // With nothing chosen the name is a null string, but a QVariant holding it is still valid,
        // so the loop at the end does not drop it.
        QComboBox* cb = lista(QString::fromLatin1(controle));
        return cb->currentIndex() >= 0 ? cb->currentText() : QString();
    };
    if (colunas.contains(QStringLiteral("nome_marca")))
        v.insert(QStringLiteral("nome_marca"), nomeDe("CODIGO_MARCA"));
    v.insert(QStringLiteral("grupo"), nomeDe("grupo"));
    v.insert(QStringLiteral("subgrupo"), nomeDe("subgrupo"));
    // Both columns are taken out even if a control is bound to them, so the values typed or shown
    // here never reach GravaProduto.
    v.remove(QStringLiteral("ultima_entrada"));
    v.remove(QStringLiteral("ultima_saida"));
    // The picture is written only when one was chosen: the row's own stays as stored.
    if (Foto->FotoNova())
        v.insert(QStringLiteral("imagem"), *Foto->FotoNova());
    // A new row keeps the table's default where the window has no value (the "N" of a flag).
    if (inserindo())
        for (auto it = v.begin(); it != v.end();)
            it = it.value().isValid() ? std::next(it) : v.erase(it);
    return v;
}

// The tab is changed first because a control on a hidden tab cannot take the focus. Page, message
// and control are each optional, and an unknown page leaves the current tab in place.
void TFrmCadastroProdutos::mostraFalha(const TFalhaGravacao& f) {
    if (f.pagina == QLatin1String("Geral"))
        cxPageControl2->setCurrentWidget(cxTabSheet5);
    else if (f.pagina == QLatin1String("Fiscal"))
        cxPageControl2->setCurrentWidget(cxTabSheet6);
    if (!f.mensagem.isEmpty()) {
        if (f.caixa == TFalhaGravacao::Caixa::Aviso)
            Aviso(f.mensagem, QStringLiteral("Verificar"));
        else
            Alerta(f.mensagem);
    }
    if (!f.controle.isEmpty())
        if (QWidget* w = campo(f.controle))
            w->setFocus();
}

// Gathers the values, checks them and then writes them. An error in the check, a refusal and a
// database error in the write each return before the editing state is touched, so the user can
// correct the row and save again.
void TFrmCadastroProdutos::salvarClick() {
    const TValoresProduto v = valoresParaGravar();
    TContextoGravacao ctx;
    ctx.alterando = nFlagAlterar;
    ctx.CodProd = CodProd;
    ctx.Estoque_ant = Estoque_ant;
    ctx.altera_valor = altera_valor;
    ctx.altera_valor2 = altera_valor2;
    ctx.altera_valor3 = altera_valor3;
    ctx.Justificativa = Justificativa;
    std::optional<TFalhaGravacao> falha;
    if (!tulvar::ui::guarded(
            [&] { falha = ChecaGravacaoProduto(conexao(), v, Parametros, ctx, PedeJustificativa); }))
        return;
    // Copied back before the verdict is looked at, so a justification given during a refused check
    // is still there at the next attempt.
    Justificativa = ctx.Justificativa;
    if (falha) {
        mostraFalha(*falha);
        return;
    }
    cxPageControl2->setCurrentWidget(cxTabSheet5);
    Valores gravado;
    try {
        // The key is the code of the current row, not the one in the editor, which the user may
        // have retyped.
        gravado = GravaProduto(conexao(), v, inserindo(), registroAtual().value(QStringLiteral("codigo")),
                               Parametros, ctx, CarimboUsuario(TextoPainelUsuario()));
    } catch (const db::Error& e) {
        // Nothing of the save stays; the row stays in editing to be corrected or abandoned.
        FormErro(QStringLiteral("Não Foi Possível Gravar O Registro !\r\n") + e.message(), windowTitle());
        return;
    }
    Precos.SalvarHabilitado = false;
    // The screen is given the row the writer returned, not the map that was sent. corrigeExcluir
    // comes after it, as it follows the base class's step in the other handlers too.
    ConcluiGravacao(gravado);
    corrigeExcluir();
    cxPageControl2->setCurrentWidget(cxTabSheet5);
    nFlagAlterar = false;
    desabilitacomponentes();
    atualizaAbas();
}

// The justification belongs to the abandoned change, so it is cleared and cannot go with a later
// one.
void TFrmCadastroProdutos::abandonarClick() {
    cxPageControl2->setCurrentWidget(cxTabSheet5);
    Precos.SalvarHabilitado = false;
    TFrmCadastro::abandonarClick();
    corrigeExcluir();
    Justificativa.clear();
    travaOutros();
    atualizaAbas();
}

// Asks before it looks for a reason to refuse, and reloads the search only after the delete has
// gone through.
void TFrmCadastroProdutos::excluirClick() {
    const QVariant chave = registroAtual().value(QStringLiteral("codigo"));
    if (!chave.isValid()) {
        Alerta(QStringLiteral("Nenhum Registro Selecionado Para Exclusão !"));
        return;
    }
    Alerta(QStringLiteral("Essa operação pode Danificar o Sistema!!!"));
    if (!Pergunta(QStringLiteral("Deseja Realmente Excluir Este Registro ?")))
        return;
    try {
        // An empty text means there is no objection. The check shares the try with the delete, so
        // a database error in either ends in the same message.
        const QString recusa = RecusaExclusaoProduto(conexao(), chave.toLongLong());
        if (!recusa.isEmpty()) {
            Alerta(recusa);
            return;
        }
        ExcluiProduto(conexao(), chave.toLongLong());
    } catch (const db::Error&) {
        Alerta(QStringLiteral("Não É Possível Excluir Este Registro !"));
        return;
    }
    RecarregaAposExclusao();
}
