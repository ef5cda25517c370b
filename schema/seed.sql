-- Installation rows, valid on both engines.
INSERT INTO ReaderType (ID, Name, TSTS, TSSL, QKTS, QKSL, TSXJCS, QKXJCS) VALUES (1, '普通读者', 30, 3, 20, 3, 1, 1);
