/*
 * Ties menu items to the catalogue's tool screens. Each line pairs an item name with a global
 * pointer, whose type tells the template which screen to create. Creation is left to the function
 * handed over, which receives the main menu and passes on its connection.
 */
#include "catalogue/TelasFerramentasCatalogo.h"

#include "catalogue/uFrmAlterProdutosGrupo.h"
#include "catalogue/uFrmAtualizaPrecos.h"
#include "catalogue/uFrmConsultaPrecoProdutos.h"
#include "catalogue/uFrmExportaProdutosFilizolaSmartEditor.h"
#include "catalogue/uFrmExportaToledo.h"
#include "catalogue/uFrmImpEtiquetasProdutosNomePreco.h"
#include "catalogue/uFrmImpressaoEtiquetaCodigoBarra.h"
#include "catalogue/uFrmManutencaoProdutos.h"
#include "catalogue/uFrmParametrosProdutos.h"
#include "catalogue/uFrmRelatorioAlteracaoPrecoProdutos.h"
#include "catalogue/uFrmRelatorioEmissaoEtiquetaProduto.h"
#include "shell/RegistroTelas.h"

namespace {
// The lambda captures nothing, so it does not depend on the arguments of this call still being
// alive when it runs.
template <class T> void Registra(const char* item, T*& global) {
    RegistraTela(QLatin1String(item), global, [](TFrmMenu& m) { return new T(nullptr, &m.Conexao()); });
}
} // namespace

// The item names are plain strings that the compiler cannot check. They have to match the menu's
// own spelling, dropped letters included, as in "ManutenoDeProdutos1".
void RegistraTelasFerramentasCatalogo() {
    Registra("AtualizarValordosProdutos1", FrmAtualizaPrecos);
    Registra("AlterarProdutosporGrupo1", FrmAlterProdutosGrupo);
    Registra("MnuConsultaPrecoProdutos", FrmConsultaPrecoProdutos);
    Registra("Impresso1", FrmImpressaoEtiquetaCodigoBarra);
    Registra("ImpressodeEtiquetasJatodeTinta1", FrmRelatorioEmissaoEtiquetaProduto);
    Registra("ImpressodeEtiquetasdeGongulasArgox1", FrmImpEtiquetasProdutosNomePreco);
    Registra("ExportarProdutosparaBalanasFilizolaSmartEditor1", FrmExportaProdutosFilizolaSmartEditor);
    Registra("ExportarProdutosParaBalanasToledo1", FrmExportaToledo);
    Registra("RelatorioAlteracaoPreco", FrmRelatorioAlteracaoPrecoProdutos);
    Registra("ParmetrosProdutos1", FrmParametrosProdutos);
    Registra("ManutenoDeProdutos1", FrmManutencaoProdutos);
}
