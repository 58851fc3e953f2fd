-- Company 01 in the archive of the earlier fair: the same customer under its old name, another
-- customer and agent, the fair's own orders.
INSERT INTO Agenti (Agente, Nominativo) VALUES ('01AAA', 'Rossi vecchio');
INSERT INTO Agenti (Agente, Nominativo) VALUES ('02BBB', 'Bianchi');
INSERT INTO Clienti (cliente, mastro, sotconto, ragione_sociale1, nazione) VALUES ('C1', '01', '00001', 'Tessuti Vecchi', 'IT');
INSERT INTO Clienti (cliente, mastro, sotconto, ragione_sociale1, nazione) VALUES ('C2', '01', 'n0002', 'Drapery Ltd', 'GB');
INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, Data, CodiceCliente, CodiceAgente) VALUES ({PRIMA}, 'A', 5, '20250212', 'C2', '02BBB');
INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, Um, Qta) VALUES ({PRIMA}, 'A', 5, 1, 'FLANELLA', '020', 'YD', 2.5);
INSERT INTO RigheOrdiniFiera (Manifestazione, Serie, Numero, Riga, Articolo, Colore, Um, Qta) VALUES ({PRIMA}, 'A', 5, 2, 'TWEED', '030', 'KG', 40);
