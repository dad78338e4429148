#pragma once

class TFrmEmitirNFE;

// "Importar Pedido" of the NF-e editor: the selection dialog, then the new note for the customer
// with the ticked sales, shown in the editing mode. After a failed import the editor shows what
// the database holds.
void ImportarPedidoNoEditor(TFrmEmitirNFE& f);
